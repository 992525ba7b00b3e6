// Bulk generation benchmark in the desktop program's own web view (WebKitGTK): runs the
// generator's own loop (generateCards with the off-screen card builder, writing through the
// program's file system) over generated records, front and back, with a 1200 × 1600 photo of
// its own per record. The card is the built-in "School ID" (a framed photo with rounded corners
// and an outline, a details table, header and footer; a barcode, an address and instructions on
// the back), saved as a template, chosen in the generator and mapped by the page itself, as a
// school's road has it. Prints per run the sides per second, the median ms per side and the peak
// memory of the program with its web-view processes.
//
//   node bench/generate-bench-webkit.mjs [N ...]       (default 100 1000 10000; from the repository root)
//
// GENERATE_BENCH_SWITCHES (comma-separated) changes the case or leaves parts of the work out, to
// find where memory or time goes: "light" (the lighter card of earlier figures: texts, a plain
// photo, a QR code and a barcode, 350 × 500), "no-photos" (records without a photo), "small-photos" (120 × 160), "writes-only" (only the cards' writes, no card built), "front" (Front Only), "hide-log" (the
// log panel not laid out: display none). Each tenth's line shows the memory by process and
// the page's element count.
//
// It builds the driver (bench/webkit/generate-driver.js) as one classic script, builds the
// program (HOST_BUILD, default build/host-bench, embedding dist/ as it is: run make ui first for
// a current page) and starts it under a virtual display of its own with a temporary home,
// passing the script through PLIX_AUTOMATION_SCRIPT. The script drives the application's own
// generator page over records it stores as the project state, with their photos written into
// the working folder, and reports through that channel; the cards are written to the temporary
// home's Documents folder, counted and removed.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  startDisplay, programEnvironment, processTree, pssKib, statusKib, stopProgram, exitOnFailure, cpuMs, cpuByName, memoryByName,
} from './webkit/desktopProcesses.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');
const uiDir = path.join(root, 'ui');
const outDir = path.join(root, 'build', 'generate-bench-webkit');
const hostBuild = process.env.HOST_BUILD ?? path.join(root, 'build', 'host-bench');
const sizes = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [100, 1000, 10000];
const switches = (process.env.GENERATE_BENCH_SWITCHES ?? '').split(',').map((one) => one.trim()).filter(Boolean);
const timeoutMs = Number(process.env.BENCH_TIMEOUT_MS ?? 120000 + sizes.reduce((a, b) => a + b, 0) * 2000);

// The ui's own tools, resolved from ui/node_modules (this file lives outside ui/).
const { build } = await import(pathToFileURL(path.join(uiDir, 'node_modules', 'vite', 'dist', 'node', 'index.js')));
const { default: react } = await import(pathToFileURL(path.join(uiDir, 'node_modules', '@vitejs', 'plugin-react', 'dist', 'index.js')));

async function buildDriver() {
  await build({
    configFile: false,
    root: uiDir,
    mode: 'production',
    logLevel: 'warn',
    plugins: [react()],
    // The driver lives outside ui/: its React is the ui's, the one the measuring code uses.
    resolve: { alias: { react: path.join(uiDir, 'node_modules', 'react'), 'react-dom': path.join(uiDir, 'node_modules', 'react-dom') } },
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      outDir,
      emptyOutDir: true,
      minify: true,
      target: ['es2020', 'safari15'],
      chunkSizeWarningLimit: 8192,
      lib: { entry: path.join(here, 'webkit', 'generate-driver.js'), formats: ['iife'], name: 'plixGenerateBench', fileName: () => 'generate-driver.js' },
    },
  });
  return path.join(outDir, 'generate-driver.js');
}

function buildHost() {
  if (!fs.existsSync(path.join(root, 'dist', 'index.html'))) throw new Error('dist/ is not built: run make ui (or cd ui && npx vite build) first');
  execFileSync('cmake', ['-S', path.join(root, 'host'), '-B', hostBuild, '-DCMAKE_BUILD_TYPE=Release'], { stdio: ['ignore', 'ignore', 'inherit'] });
  execFileSync('cmake', ['--build', hostBuild, '-j', String(Math.min(4, os.availableParallelism())), '--target', 'plix-cardwright'], { stdio: ['ignore', 'ignore', 'inherit'] });
  return path.join(hostBuild, 'plix-cardwright');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;

function printResult(result, peak, cpu) {
  const sorted = [...result.perSide].sort((a, b) => a - b);
  const at = (q) => (sorted.length > 0 ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))].toFixed(1) : '?');
  console.log(`${result.n} records: ${result.written} PNGs written in ${(result.total / 1000).toFixed(1)} s = ${(result.written / (result.total / 1000)).toFixed(1)} sides/s; `
    + `median ${at(0.5)} ms/side (p90 ${at(0.9)} ms); peak memory during the run ${mib(peak.pss)} PSS / ${mib(peak.rss)} RSS (host + web processes)`);
  console.log(`  CPU time of the program's processes: ${(cpu / result.written).toFixed(1)} ms per side; load average at the end ${os.loadavg()[0].toFixed(1)} on ${os.availableParallelism()} cores`);
  console.log(`  result panel: ${result.heading}${result.errors.length > 0 ? `; errors in the log: ${result.errors.join(' | ')}` : ''}`);
}

// Per tenth of the run: wall and CPU ms per side and the memory at its end. Flat figures mean no
// cost that grows with the records already done.
function printTenths(n, sidesPerRecord, marks) {
  if (marks.length < 2) return;
  const rows = [];
  let previous = { percent: 0, at: 0, cpu: 0 };
  for (const mark of marks) {
    const sides = (sidesPerRecord * n * (mark.percent - previous.percent)) / 100;
    if (sides > 0) rows.push(`${mark.percent}%: ${((mark.at - previous.at) / sides).toFixed(0)}/${((mark.cpu - previous.cpu) / sides).toFixed(0)} ms ${mib(mark.pss)}`);
    previous = mark;
  }
  console.log(`  per tenth (wall/CPU ms per side, PSS): ${rows.join('; ')}`);
  // Memory by process at each tenth (PSS/RSS MiB) and the page's element count: the growth per
  // 1,000 records of each process, from the first tenth to the last.
  for (const mark of marks) {
    const parts = Object.entries(mark.byName).map(([name, m]) => `${name} ${[m.pss, m.rss, m.anon, m.shmem].map((k) => (k / 1024).toFixed(0)).join('/')}`);
    console.log(`    ${mark.percent}%: ${parts.join(', ')} MiB PSS/RSS/anonymous/shared memory; total PSS low/high in the tenth ${mib(mark.span.low)}/${mib(mark.span.high)}; `
      + `${mark.elements} elements in the page, ${mark.logLines} log lines`);
  }
  const first = marks[0];
  const last = marks[marks.length - 1];
  const records = (n * (last.percent - first.percent)) / 100;
  if (records > 0) {
    const per1000 = (name, field) => ((((last.byName[name][field] - (first.byName[name]?.[field] ?? 0)) / 1024) * 1000) / records).toFixed(1);
    const growth = Object.keys(last.byName).map((name) => `${name} ${per1000(name, 'pss')}/${per1000(name, 'rss')}/${per1000(name, 'anon')}`);
    console.log(`  growth, MiB per 1,000 records (${first.percent}% to ${last.percent}%), PSS/RSS/anonymous: ${growth.join(', ')}`);
  }
}

const script = await buildDriver();
const program = buildHost();
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-generate-bench-'));
fs.mkdirSync(path.join(home, 'Documents'));
const probe = path.join(home, 'generate-driver.js');
fs.writeFileSync(probe, `window.plixBenchConfig = ${JSON.stringify({ sizes, switches })};\n${fs.readFileSync(script, 'utf8')}`);

const display = await startDisplay();
const host = spawn(program, [], {
  stdio: ['ignore', 'pipe', 'pipe'],
  env: programEnvironment(display, home, { PLIX_AUTOMATION_SCRIPT: probe }),
});
let stderr = '';
host.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });

// The highest total memory sampled during the current run and over all runs.
let peakNow = { rss: 0, pss: 0 };
let cpuAtStart = 0;
let namesAtStart = {};
// Wall time, CPU time and memory at each tenth of the current run, and the last PSS sampled.
let tenths = [];
let lastPss = 0;
// The lowest and highest total PSS sampled since the last tenth: the low is what stays once
// the garbage is collected, the high what the run's peak is made of.
let span = { low: Infinity, high: 0 };
const peakAll = { rss: 0, pss: 0 };
const sampler = setInterval(() => {
  const pids = processTree(host.pid);
  const rss = pids.reduce((sum, pid) => sum + statusKib(pid, 'VmRSS'), 0);
  const pss = pids.reduce((sum, pid) => sum + pssKib(pid), 0);
  lastPss = pss;
  span = { low: Math.min(span.low, pss), high: Math.max(span.high, pss) };
  peakNow = { rss: Math.max(peakNow.rss, rss), pss: Math.max(peakNow.pss, pss) };
  peakAll.rss = Math.max(peakAll.rss, rss);
  peakAll.pss = Math.max(peakAll.pss, pss);
}, 50);

let failure = null;
try {
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no result within ${timeoutMs / 1000} s`)), timeoutMs);
    host.on('exit', (code, signal) => reject(new Error(`the program ended (${code ?? signal})`)));
    readline.createInterface({ input: host.stdout }).on('line', (line) => {
      let message;
      try { message = JSON.parse(line); } catch { return; }
      if (message.type === 'ready') {
        const version = /AppleWebKit\/[\d.]+/.exec(message.userAgent)?.[0] ?? message.userAgent;
        console.log(`WebKitGTK in the program's web view (${version}), application page${message.dashboard ? ' showing its dashboard' : ' (no dashboard seen within 20 s)'}; `
          + `runs of ${sizes.join(', ')} records, ${switches.includes('front') ? 'front only' : 'front and back'}, `
          + `${switches.includes('light') ? 'the light card, 700 × 1000 pixels' : 'the built-in "School ID", 648 × 1008 pixels'}`
          + `${switches.length > 0 ? `; switches: ${switches.join(', ')}` : ''}`);
      } else if (message.type === 'start') {
        peakNow = { rss: 0, pss: 0 };
        tenths = [];
        span = { low: Infinity, high: 0 };
        cpuAtStart = cpuMs(processTree(host.pid));
        namesAtStart = cpuByName(processTree(host.pid));
      } else if (message.type === 'tenth') {
        const pids = processTree(host.pid);
        tenths.push({
          percent: message.percent, at: message.at, cpu: cpuMs(pids) - cpuAtStart, pss: lastPss, byName: memoryByName(pids), elements: message.elements, logLines: message.logLines, span,
        });
        span = { low: Infinity, high: 0 };
        // As it passes, so that a long run shows its trend before it ends.
        const mark = tenths[tenths.length - 1];
        console.log(`    … ${mark.percent}% at ${(mark.at / 1000).toFixed(0)} s: ${Object.entries(mark.byName).map(([name, m]) => `${name} ${(m.pss / 1024).toFixed(0)}/${(m.anon / 1024).toFixed(0)}`).join(', ')} MiB PSS/anonymous; `
          + `total low/high in this tenth ${mib(mark.span.low)}/${mib(mark.span.high)}`);
      } else if (message.type === 'result') {
        printResult(message, peakNow, cpuMs(processTree(host.pid)) - cpuAtStart);
        const byName = Object.entries(cpuByName(processTree(host.pid)))
          .map(([name, ms]) => `${name} ${((ms - (namesAtStart[name] ?? 0)) / Math.max(1, message.written)).toFixed(1)}`);
        console.log(`  CPU ms per side by process: ${byName.join(', ')}`);
        printTenths(message.n, switches.includes('front') ? 1 : 2, tenths);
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
  const pids = processTree(host.pid);
  const hwm = pids.reduce((sum, pid) => sum + statusKib(pid, 'VmHWM'), 0);
  const names = pids.map((pid) => { try { return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { return '?'; } });
  console.log(`peak memory over the whole run (${names.join(', ')}), sampled every 50 ms: ${mib(peakAll.pss)} PSS, ${mib(peakAll.rss)} RSS; `
    + `sum of each process's own peak RSS ${mib(hwm)}`);
} catch (e) {
  failure = e;
} finally {
  clearInterval(sampler);
  await stopProgram(host, display);
  // The first run's first cards, for the PNG encoder's bench (bench/host-png-encode.sh).
  const samples = path.join(home, 'Documents', 'PLIX CARDWRIGHT', 'samples');
  if (fs.existsSync(samples)) fs.cpSync(samples, path.join(root, 'build', 'generate-bench-samples'), { recursive: true });
  fs.rmSync(home, { recursive: true, force: true });
}
exitOnFailure('generate-bench-webkit', failure, stderr);
