// What the benchmarks that drive the desktop program share: a virtual display of their own and
// the program's processes with their memory.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

/** A virtual display of our own; -displayfd picks a free number and tells it on fd 3. */
export function startDisplay() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({ display: `:${text.trim()}`, process: xvfb });
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}

/** The program's environment under a benchmark: the display given and a home of its own, with `more` on top. */
export function programEnvironment(display, home, more = {}) {
  return {
    ...process.env,
    DISPLAY: display.display,
    HOME: home,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    ...more,
  };
}

// The program with its web-view processes: the program's process and all its descendants.
export function processTree(rootPid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch { /* ended meanwhile */ }
  }
  const pids = [rootPid];
  for (let i = 0; i < pids.length; i += 1) pids.push(...(children.get(pids[i]) ?? []));
  return pids;
}

// Proportional set size: shared pages split among the processes sharing them, so the
// program's processes are not each counted with the whole of the libraries they share.
export function pssKib(pid) {
  try {
    const match = /^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

export function statusKib(pid, field) {
  try {
    const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith(`${field}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}

/** Ends the program (SIGTERM, then SIGKILL after 5 s) and then its virtual display. */
export async function stopProgram(host, display) {
  host.removeAllListeners('exit');
  const ended = new Promise((resolve) => {
    if (host.exitCode !== null || host.signalCode !== null) resolve();
    else host.on('exit', resolve);
  });
  host.kill('SIGTERM');
  const killer = setTimeout(() => host.kill('SIGKILL'), 5000);
  await ended;
  clearTimeout(killer);
  display.process.removeAllListeners('exit');
  display.process.kill('SIGTERM');
}

// Ends a benchmark that failed, with the program's last messages to show why.
export function exitOnFailure(benchName, failure, stderr) {
  if (!failure) return;
  console.error(`${benchName}: ${failure.message}`);
  if (stderr) console.error(`the program's last messages:\n${stderr}`);
  process.exit(1);
}
