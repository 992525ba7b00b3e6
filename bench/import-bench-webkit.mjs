// Photo import benchmark in the desktop program's own web view (WebKitGTK): batches of
// 12-megapixel photos imported through the application's photo workers (the built page's own
// worker file) and written through its file plug-in into a temporary home. Prints the wall
// time per photo with 1, 4 and 8 workers, the page's longest frame meanwhile, and the peak
// memory of the program with its web-view processes for a small and a large batch (these two
// with as many workers as the import starts on this machine). Beside each batch: its highest
// memory in each tenth of its time (memory growing with the batch rises from tenth to tenth),
// and the memory with the workers loaded before it and a few seconds after it ended. Each batch
// runs in a program of its own, started for it: a batch that followed another in the same
// program would start from the heap the first one left, not from what a user's import meets.
//
//   node bench/import-bench-webkit.mjs [throughput small large]   (default 200 200 2000)
//
// Builds a small driver as one classic script (build/import-bench-webkit/) and the program
// (build/host-bench, embedding dist/ as it is: run make ui first for a current page), and
// starts the program under a virtual display of its own, passing the driver through
// PLIX_AUTOMATION_SCRIPT; the driver reports through that channel.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { startDisplay, programEnvironment, processTree, pssKib, statusKib, stopProgram, exitOnFailure } from './webkit/desktopProcesses.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');
const uiDir = path.join(root, 'ui');
const outDir = path.join(root, 'build', 'import-bench-webkit');
const hostBuild = process.env.HOST_BUILD ?? path.join(root, 'build', 'host-bench');
const [throughput = 200, small = 200, large = 2000] = process.argv.slice(2).map(Number);
const runs = [
  ['w1', throughput, 1], ['w4', throughput, 4], ['w8', throughput, 8],
  ['small', small, 0], ['large', large, 0],
];
const PORTRAIT = '/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg';

const { build } = await import(pathToFileURL(path.join(uiDir, 'node_modules', 'vite', 'dist', 'node', 'index.js')));

async function buildDriver() {
  await build({
    configFile: false,
    root: uiDir,
    mode: 'production',
    logLevel: 'warn',
    build: {
      outDir,
      emptyOutDir: true,
      minify: true,
      target: ['es2020', 'safari15'],
      chunkSizeWarningLimit: 8192,
      lib: { entry: path.join(here, 'webkit', 'import-driver.js'), formats: ['iife'], name: 'plixImportBench', fileName: () => 'import-driver.js' },
    },
  });
  return path.join(outDir, 'import-driver.js');
}

function buildHost() {
  if (!fs.existsSync(path.join(root, 'dist', 'index.html'))) throw new Error('dist/ is not built: run make ui (or cd ui && npx vite build) first');
  execFileSync('cmake', ['-S', path.join(root, 'host'), '-B', hostBuild, '-DCMAKE_BUILD_TYPE=Release'], { stdio: ['ignore', 'ignore', 'inherit'] });
  execFileSync('cmake', ['--build', hostBuild, '-j', '4', '--target', 'plix-cardwright'], { stdio: ['ignore', 'ignore', 'inherit'] });
  return path.join(hostBuild, 'plix-cardwright');
}

// The application's own photo worker, as the built page names it.
function builtWorkerUrl() {
  const name = fs.readdirSync(path.join(root, 'dist', 'assets')).find((f) => /^photoWorker-.*\.js$/.test(f));
  if (!name) throw new Error('dist/ has no photo worker: run make ui first');
  return `./assets/${name}`;
}

const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;

const script = await buildDriver();
const program = buildHost();
const workerUrl = builtWorkerUrl();
const portrait = fs.readFileSync(PORTRAIT).toString('base64');

// A fresh program (with its own virtual display and home) running the driver for `run`.
async function startProgram(run) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-import-bench-'));
  const probe = path.join(home, 'import-driver.js');
  const config = { runs: [run], workerUrl, portrait };
  fs.writeFileSync(probe, `window.plixBenchConfig = ${JSON.stringify(config)};\n${fs.readFileSync(script, 'utf8')}`);
  const display = await startDisplay();
  const host = spawn(program, [], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: programEnvironment(display, home, { XDG_DOCUMENTS_DIR: path.join(home, 'Documents'), PLIX_AUTOMATION_SCRIPT: probe }),
  });
  const started = { host, display, home, stderr: '' };
  host.stderr.on('data', (chunk) => { started.stderr = (started.stderr + chunk).slice(-4000); });
  return started;
}

// The program of the batch under way, and the last messages of the last one.
let host = null;
let stderr = '';

// CPU time of every thread of the program's processes, in clock ticks, by "pid/tid"; a
// thread's last figure is kept after it ends (a photo worker ends with its batch).
const ticksPerMs = 100 / 1000;
const threadTicks = new Map();
function sampleThreads(pids) {
  for (const pid of pids) {
    let tids = [];
    try { tids = fs.readdirSync(`/proc/${pid}/task`); } catch { continue; }
    for (const tid of tids) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        threadTicks.set(`${pid}/${tid}`, { name, ticks: Number(fields[11]) + Number(fields[12]) });
      } catch { /* ended meanwhile */ }
    }
  }
}
const cpuNow = () => {
  const byName = new Map();
  for (const { name, ticks } of threadTicks.values()) byName.set(name, (byName.get(name) ?? 0) + ticks);
  return byName;
};

// The peak, and which process held how much at the moment of the peak (PSS, by name).
let peakNow = { rss: 0, pss: 0, byProcess: {} };
// The program's memory (PSS in all, and the web process's) each time it was read in the current batch.
let timeline = [];
// The highest memory in each tenth of the batch's time: a rise from tenth to tenth is memory
// that grows with the batch, a peak in one tenth alone is not.
function memoryByTenth() {
  if (timeline.length < 10) return '';
  const start = timeline[0][0];
  const span = timeline[timeline.length - 1][0] - start;
  const tenths = Array.from({ length: 10 }, () => null);
  for (const [at, pss, web] of timeline) {
    const index = Math.min(9, Math.floor(((at - start) / span) * 10));
    const tenth = tenths[index] ?? [0, 0];
    tenths[index] = [Math.max(tenth[0], pss), Math.max(tenth[1], web)];
  }
  // A tenth of a short batch may pass without a reading.
  const shown = (tenth) => (tenth ? `${(tenth[0] / 1024).toFixed(0)}/${(tenth[1] / 1024).toFixed(0)}` : '-');
  return `  peak per tenth of the batch (MiB PSS in all / web process): ${tenths.map(shown).join(' ')}`;
}
let cpuAtStart = new Map();
const processName = (pid) => {
  try { return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { return '?'; }
};
// The machine's stolen time (its virtual processors kept waiting by the hypervisor), in clock
// ticks summed over all processors, with when it was read: a frame that coincides with a burst of
// it was held up by the machine, not by the program.
const stolen = [];
function stolenTicks() {
  const fields = fs.readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/);
  return Number(fields[8] ?? 0);
}
let batchStartedAt = 0;
// How late this process's own 100-ms samples came between `from` and `to`, at most: the
// benchmark held up at the same moment as the page points at the machine, not the program.
function samplerLateBetween(from, to) {
  let late = 0;
  for (let i = 1; i < stolen.length; i += 1) {
    if (stolen[i][0] >= from && stolen[i - 1][0] <= to) late = Math.max(late, stolen[i][0] - stolen[i - 1][0] - 100);
  }
  return Math.round(late);
}

// Ticks stolen between `from` and `to` (performance.now() of this process), as sampled.
function stolenBetween(from, to) {
  const before = stolen.filter(([at]) => at <= from).pop() ?? stolen[0];
  const after = stolen.find(([at]) => at >= to) ?? stolen[stolen.length - 1];
  return before && after ? after[1] - before[1] : 0;
}

// The resident size is read every sample; the proportional size only when the resident size
// reaches a new high, and once a second. Reading it walks a process's page tables with its
// memory map locked: for the web process, with its workers' reserved WebAssembly memory, that
// took 30 to 60 ms, and read every 100 ms it held up the page's own allocations and frames.
let lastPssAt = 0;
const sampler = setInterval(() => {
  stolen.push([performance.now(), stolenTicks()]);
  if (stolen.length > 20000) stolen.splice(0, 10000);
  if (!host) return;
  const pids = processTree(host.pid);
  const rss = pids.reduce((sum, pid) => sum + statusKib(pid, 'VmRSS'), 0);
  const highest = rss > peakNow.rss;
  peakNow.rss = Math.max(peakNow.rss, rss);
  if (!highest && performance.now() - lastPssAt < 1000) {
    sampleThreads(pids);
    return;
  }
  lastPssAt = performance.now();
  const each = pids.map((pid) => [processName(pid), pssKib(pid)]);
  const pss = each.reduce((sum, [, kib]) => sum + kib, 0);
  if (pss > peakNow.pss) {
    const byProcess = {};
    for (const [name, kib] of each) byProcess[name] = (byProcess[name] ?? 0) + kib;
    peakNow = { ...peakNow, pss, byProcess };
  }
  const web = each.filter(([name]) => name === 'WebKitWebProces').reduce((sum, [, kib]) => sum + kib, 0);
  timeline.push([performance.now(), pss, web]);
  sampleThreads(pids);
}, 100);

// CPU time per photo since the batch started, in all and for the threads that matter: on a
// shared machine the wall time depends on the load, this much less.
function cpuPerPhoto(count) {
  sampleThreads(processTree(host.pid));
  const spent = new Map();
  for (const [name, ticks] of cpuNow()) spent.set(name, ticks - (cpuAtStart.get(name) ?? 0));
  const perPhoto = (ticks) => (ticks / ticksPerMs / count).toFixed(0);
  const total = [...spent.values()].reduce((a, b) => a + b, 0);
  return `CPU ${perPhoto(total)} ms per photo (photo workers ${perPhoto(spent.get('WebCore: Worker') ?? 0)}, `
    + `host photo threads ${perPhoto(spent.get('plix-photo') ?? 0)}, page thread ${perPhoto(spent.get('WebKitWebProces') ?? 0)}, JIT ${perPhoto(spent.get('JITWorker') ?? 0)})`;
}

// The program's memory now (PSS, by process).
function memoryNow() {
  const byProcess = {};
  let pss = 0;
  for (const pid of processTree(host.pid)) {
    const kib = pssKib(pid);
    const name = processName(pid);
    byProcess[name] = (byProcess[name] ?? 0) + kib;
    pss += kib;
  }
  return { pss, byProcess };
}
const described = ({ pss, byProcess }) => `${mib(pss)} PSS (${Object.entries(byProcess).map(([name, kib]) => `${name} ${mib(kib)}`).join(', ')})`;

const peaks = {};
const startedWith = {};
let readyShown = false;

// Runs one batch in a program of its own; resolves once the page is done with it.
function driveProgram(started, run) {
  const timeoutMs = Number(process.env.BENCH_TIMEOUT_MS ?? 120000 + run[1] * (run[2] === 1 ? 3000 : 1500));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no result within ${timeoutMs / 1000} s`)), timeoutMs);
    started.host.on('exit', (code, signal) => reject(new Error(`the program ended (${code ?? signal})`)));
    readline.createInterface({ input: started.host.stdout }).on('line', (line) => {
      let message;
      try { message = JSON.parse(line); } catch { return; }
      if (message.type === 'ready') {
        const version = /AppleWebKit\/[\d.]+/.exec(message.userAgent)?.[0] ?? message.userAgent;
        if (!readyShown) console.log(`WebKitGTK in the program's web view (${version}), ${message.cores} cores, OffscreenCanvas ${message.offscreenCanvas ? 'present' : 'absent'}; each batch in a program of its own`);
        readyShown = true;
      } else if (message.type === 'start') {
        batchStartedAt = performance.now();
        startedWith[message.label] = memoryNow();
        peakNow = { rss: 0, pss: 0, byProcess: {} };
        timeline = [];
        sampleThreads(processTree(started.host.pid));
        cpuAtStart = cpuNow();
      } else if (message.type === 'result') {
        peaks[message.label] = peakNow;
        console.log(`${message.count} photos of 4000x3000 with ${message.workers} worker(s): ${(message.ms / message.count).toFixed(0)} ms per photo of wall time `
          + `(${(message.ms / 1000).toFixed(1)} s); saved ${message.saved}, faces ${message.faces}, unreadable ${message.failed}; `
          + `longest frame ${message.longestFrameMs.toFixed(0)} ms (${message.framesOver100} over 100 ms); `
          + `peak memory ${mib(peakNow.pss)} PSS / ${mib(peakNow.rss)} RSS (host + web processes: `
          + `${Object.entries(peakNow.byProcess).map(([name, kib]) => `${name} ${mib(kib)}`).join(', ')}); ${cpuPerPhoto(message.count)}`);
        console.log(memoryByTenth());
        const batchStolen = stolenBetween(batchStartedAt, performance.now());
        console.log(`  time stolen from the machine's processors by its hypervisor during the batch: ${(batchStolen * 10).toFixed(0)} ms in all processors`);
        if (message.longFrames?.length) {
          // Each frame's window is placed by this process's clock from the batch's start, to
          // within the 100 ms between samples.
          console.log(`  frames over 100 ms (ms into the batch: gap, photos done, ms since a worker last started / ended / answered, ms stolen by the hypervisor around it, ms this benchmark's own sampling came late then): ${message.longFrames
            .map((f) => `${f.at}: ${f.gap} ms, ${f.done} done, ${f.sinceSpawn ?? '-'}/${f.sinceEnd ?? '-'}/${f.sinceAnswer ?? '-'}, `
              + `${stolenBetween(batchStartedAt + f.at - f.gap - 100, batchStartedAt + f.at + 100) * 10}, `
              + `${samplerLateBetween(batchStartedAt + f.at - f.gap - 100, batchStartedAt + f.at + 100)}`).join('; ')}`);
        }
      } else if (message.type === 'settled') {
        console.log(`  ${message.label}: ${described(startedWith[message.label] ?? { pss: 0, byProcess: {} })} with the workers loaded before the batch; `
          + `${described(memoryNow())} 3 s after it ended, its workers ended`);
      } else if (message.type === 'page-error') {
        console.error('page error:', message.message);
      } else if (message.type === 'error') {
        clearTimeout(timer);
        reject(new Error(`in the page: ${message.message}`));
      } else if (message.type === 'done') {
        clearTimeout(timer);
        resolve();
      }
    });
  });
}

let failure = null;
for (const run of runs.filter(([, count]) => count > 0)) {
  const started = await startProgram(run);
  host = started.host;
  try {
    await driveProgram(started, run);
  } catch (e) {
    failure = e;
  } finally {
    host = null;
    stderr = started.stderr;
    await stopProgram(started.host, started.display);
    fs.rmSync(started.home, { recursive: true, force: true });
  }
  if (failure) break;
}
clearInterval(sampler);
if (peaks.small && peaks.large) {
  console.log(`peak memory ${large} vs ${small} photos: ${(peaks.large.pss / peaks.small.pss).toFixed(2)}x PSS, ${(peaks.large.rss / peaks.small.rss).toFixed(2)}x RSS`);
}
exitOnFailure('import-bench-webkit', failure, stderr);
