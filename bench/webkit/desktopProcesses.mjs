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

// CPU time (user + system) of the program's processes, ms: on a busy machine the wall time of a
// run says more about the other programs than about this one.
export function cpuMs(pids) {
  const tick = 1000 / 100; // USER_HZ
  return pids.reduce((sum, pid) => {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      return sum + (Number(fields[11]) + Number(fields[12])) * tick;
    } catch {
      return sum;
    }
  }, 0);
}

// The same by process name (the host, its web process, its network process): where the work
// of a side is done.
export function cpuByName(pids) {
  const out = {};
  for (const pid of pids) {
    let name;
    try { name = fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { continue; }
    out[name] = (out[name] ?? 0) + cpuMs([pid]);
    // The web process's main thread runs the page's script, layout and the capture: when its
    // time per side nears the wall time per side, the page's thread is what limits the run.
    if (name.startsWith('WebKitWebProces')) out['page thread'] = (out['page thread'] ?? 0) + cpuMs([`${pid}/task/${pid}`]);
  }
  return out;
}

// A process's anonymous memory (its heaps, kiB) and the memory it shares with its web-view
// processes (Pss_Shmem): unlike PSS and RSS, not moved by other programs on the machine that
// map the same libraries.
function rollupKib(pid, field) {
  try {
    const match = new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

// Memory by process name: which of the program's processes holds it.
export function memoryByName(pids) {
  const out = {};
  for (const pid of pids) {
    let name;
    try { name = fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { continue; }
    const short = name.startsWith('WebKitWebProces') ? 'web' : name.startsWith('WebKitNetwork') ? 'network' : name.startsWith('plix') ? 'host' : name;
    const one = out[short] ?? { pss: 0, rss: 0, anon: 0, shmem: 0 };
    one.pss += pssKib(pid);
    one.rss += statusKib(pid, 'VmRSS');
    one.anon += rollupKib(pid, 'Anonymous');
    one.shmem += rollupKib(pid, 'Pss_Shmem');
    out[short] = one;
  }
  return out;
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
