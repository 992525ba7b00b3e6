// Card rendering benchmark in the desktop program's own web view (WebKitGTK): renders and
// captures N cards, front and back (texts, a 1200 × 1600 photo, QR, barcode), at capture
// scale 2, inside the application's real page served from plix://localhost. Prints sides per
// second, the median ms per side (and per phase: build, capture, PNG encoding) and the peak
// memory of the program with its web-view processes.
//
//   node bench/render-bench-webkit.mjs [N]        (default 50; from the repository root)
//
// It builds the measuring module of the Chromium benchmark (ui/browsertest/render-fixture.jsx)
// with a small driver as one classic script (build/render-bench-webkit/), builds the program
// (build/host-bench, embedding dist/ as it is: run make ui or npx vite build first for a current
// page), and starts the program under a virtual display of its own with a temporary home,
// passing the script through PLIX_AUTOMATION_SCRIPT; the script reports through that channel.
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
const outDir = path.join(root, 'build', 'render-bench-webkit');
const hostBuild = process.env.HOST_BUILD ?? path.join(root, 'build', 'host-bench');
const n = Number(process.argv[2] ?? 50);
const timeoutMs = Number(process.env.BENCH_TIMEOUT_MS ?? 60000 + n * 6000);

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
      lib: { entry: path.join(here, 'webkit', 'render-driver.js'), formats: ['iife'], name: 'plixRenderBench', fileName: () => 'render-driver.js' },
    },
  });
  return path.join(outDir, 'render-driver.js');
}

function buildHost() {
  if (!fs.existsSync(path.join(root, 'dist', 'index.html'))) throw new Error('dist/ is not built: run make ui (or cd ui && npx vite build) first');
  execFileSync('cmake', ['-S', path.join(root, 'host'), '-B', hostBuild, '-DCMAKE_BUILD_TYPE=Release'], { stdio: ['ignore', 'ignore', 'inherit'] });
  execFileSync('cmake', ['--build', hostBuild, '-j', String(os.availableParallelism()), '--target', 'plix-cardwright'], { stdio: ['ignore', 'ignore', 'inherit'] });
  return path.join(hostBuild, 'plix-cardwright');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;

function printResult(result, peak) {
  const sorted = [...result.times].sort((a, b) => a - b);
  const sides = result.times.length;
  console.log(`${result.label}: ${sides} sides in ${(result.total / 1000).toFixed(2)} s = ${(sides / (result.total / 1000)).toFixed(1)} sides/s; `
    + `median ${median(sorted).toFixed(1)} ms/side (p90 ${sorted[Math.floor(sorted.length * 0.9)].toFixed(1)} ms); `
    + `peak memory ${mib(peak.pss)} PSS / ${mib(peak.rss)} RSS (host + web processes)`);
  const phase = (name) => `${name} ${median(result.phases[name]).toFixed(1)}`;
  console.log(`  median ms per phase: ${['build', 'capture', 'encode'].map(phase).join(', ')}${result.phases.encode.every((t) => t === 0) ? ' (encoding counted in capture)' : ''}`);
}

const script = await buildDriver();
const program = buildHost();
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-render-bench-'));
const probe = path.join(home, 'render-driver.js');
fs.writeFileSync(probe, `window.plixBenchConfig = ${JSON.stringify({ n })};\n${fs.readFileSync(script, 'utf8')}`);

const display = await startDisplay();
const host = spawn(program, [], {
  stdio: ['ignore', 'pipe', 'pipe'],
  env: programEnvironment(display, home, { PLIX_AUTOMATION_SCRIPT: probe }),
});
let stderr = '';
host.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });

// The highest total memory sampled during the current run and over all runs.
let peakNow = { rss: 0, pss: 0 };
const peakAll = { rss: 0, pss: 0 };
const sampler = setInterval(() => {
  const pids = processTree(host.pid);
  const rss = pids.reduce((sum, pid) => sum + statusKib(pid, 'VmRSS'), 0);
  const pss = pids.reduce((sum, pid) => sum + pssKib(pid), 0);
  peakNow = { rss: Math.max(peakNow.rss, rss), pss: Math.max(peakNow.pss, pss) };
  peakAll.rss = Math.max(peakAll.rss, rss);
  peakAll.pss = Math.max(peakAll.pss, pss);
}, 50);

let failure = null;
let profiled = false;
try {
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no result within ${timeoutMs / 1000} s`)), timeoutMs);
    host.on('exit', (code, signal) => reject(new Error(`the program ended (${code ?? signal})`)));
    readline.createInterface({ input: host.stdout }).on('line', (line) => {
      let message;
      try { message = JSON.parse(line); } catch { return; }
      if (message.type === 'ready') {
        const version = /AppleWebKit\/[\d.]+/.exec(message.userAgent)?.[0] ?? message.userAgent;
        console.log(`WebKitGTK in the program's web view (${version}), application page${message.dashboard ? ' showing its dashboard' : ' (no dashboard seen within 20 s)'} `
          + `(${message.elements} elements), ${n} cards front and back, scale 2`);
      } else if (message.type === 'start') {
        peakNow = { rss: 0, pss: 0 };
      } else if (message.type === 'result') {
        printResult(message, peakNow);
      } else if (message.type === 'profile') {
        if (!profiled) console.log('where a side\'s time goes (median ms; capture = clone + wait for the clone\'s 50 ms readiness poll + paint):');
        profiled = true;
        const entries = Object.entries(message.phases).map(([name, values]) => `${name} ${median(values).toFixed(1)}`);
        console.log(`  ${message.label} (${message.phases.total.length} sides): ${entries.join(', ')}`);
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
  fs.rmSync(home, { recursive: true, force: true });
}
exitOnFailure('render-bench-webkit', failure, stderr);
