// Template storage and PNG export benchmark in the desktop program (WebKitGTK): with 500 saved
// templates (about 30 KB each, in both working folders) it measures, as medians of 5 runs:
// - the templates browser's rows on screen after the toolbar click (target: 200 ms),
// - the scan of the folders, from the click to its new row (target: 2 s),
// - the save message after the save button (target: 300 ms),
// - the PNG export of a typical card (texts, a 1200 × 1600 photo, QR code, barcode) from the
//   main button to the native save dialog, at scale 3 (target: 1 s) and 4 (target: 1.5 s).
//
//   node bench/designer-storage-bench.mjs        (from the repository root, after make ui)
//
// It builds the program (build/host-bench, or HOST_BUILD) embedding dist/ as it is, starts it
// under a virtual display of its own with a temporary home and passes bench/webkit/storage-driver.js
// through PLIX_AUTOMATION_SCRIPT; bench/webkit/dialog-watch.py sees the save dialogs come up and
// cancels them.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { startDisplay, programEnvironment, stopProgram, exitOnFailure } from './webkit/desktopProcesses.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');
const hostBuild = process.env.HOST_BUILD ?? path.join(root, 'build', 'host-bench');
const config = { templates: 500, runs: 5 };
const timeoutMs = Number(process.env.BENCH_TIMEOUT_MS ?? 600000);

function buildHost() {
  if (!fs.existsSync(path.join(root, 'dist', 'index.html'))) throw new Error('dist/ is not built: run make ui (or cd ui && npx vite build) first');
  execFileSync('cmake', ['-S', path.join(root, 'host'), '-B', hostBuild, '-DCMAKE_BUILD_TYPE=Release'], { stdio: ['ignore', 'ignore', 'inherit'] });
  execFileSync('cmake', ['--build', hostBuild, '-j', '4', '--target', 'plix-cardwright'], { stdio: ['ignore', 'ignore', 'inherit'] });
  return path.join(hostBuild, 'plix-cardwright');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;
const line = (label, values, target) => console.log(`${label}: median ${ms(median(values))} (runs: ${values.map(ms).join(', ')}; target ${target})`);

const program = buildHost();
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-storage-bench-'));
const script = path.join(home, 'storage-driver.js');
fs.writeFileSync(script, `window.plixStorageBenchConfig = ${JSON.stringify(config)};\n${fs.readFileSync(path.join(here, 'webkit', 'storage-driver.js'), 'utf8')}`);

const display = await startDisplay();
const env = programEnvironment(display, home);
fs.mkdirSync(path.join(home, 'Documents'), { recursive: true });
const host = spawn(program, [], { stdio: ['ignore', 'pipe', 'pipe'], env: { ...env, PLIX_AUTOMATION_SCRIPT: script } });
let stderr = '';
host.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
const dialogs = [];
const watcher = spawn('python3', [path.join(here, 'webkit', 'dialog-watch.py'), 'Save High-Res PNG (FRONT Side)'], { stdio: ['ignore', 'pipe', 'inherit'], env });
readline.createInterface({ input: watcher.stdout }).on('line', (text) => dialogs.push(Number(text)));

const clicks = [];
let failure = null;
try {
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no result within ${timeoutMs / 1000} s`)), timeoutMs);
    host.on('exit', (code, signal) => reject(new Error(`the program ended (${code ?? signal})`)));
    readline.createInterface({ input: host.stdout }).on('line', (text) => {
      let message;
      try { message = JSON.parse(text); } catch { return; }
      if (message.type === 'ready') {
        console.log(`desktop program (WebKitGTK), ${message.templates} templates of ${(message.bytes / 1024).toFixed(0)} KB in "Templates" and in "Designs"`);
      } else if (message.type === 'browser') {
        line('templates browser: rows on screen after the click', message.shows, '200 ms');
        line('template scan (500 files per folder): click to its new row', message.scans, '2000 ms');
      } else if (message.type === 'save') {
        line('save: button to message', message.saves, '300 ms');
      } else if (message.type === 'export-click') {
        clicks.push(message);
      } else if (message.type === 'error') {
        clearTimeout(timer);
        reject(new Error(`in the page: ${message.message}`));
      } else if (message.type === 'done') {
        clearTimeout(timer);
        resolve();
      }
    });
  });
  for (const scale of [3, 4]) {
    const times = clicks.map((click, i) => ({ ...click, dialog: dialogs[i] })).filter((c) => c.scale === scale)
      .map((c) => c.dialog - c.at);
    line(`PNG export at scale ${scale}: main button to save dialog`, times, scale === 3 ? '1000 ms' : '1500 ms');
  }
} catch (e) {
  failure = e;
} finally {
  watcher.kill('SIGTERM');
  await stopProgram(host, display);
  fs.rmSync(home, { recursive: true, force: true });
}
exitOnFailure('designer-storage-bench', failure, stderr);
