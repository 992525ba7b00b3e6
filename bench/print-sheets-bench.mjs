// Print sheets benchmark: N session records (default 1,000), each with a photo of its own, on
// the print center's front and back sheets (2 × N live cards, every one drawn at all times), in
// Chromium on the fixture page and in the desktop program's web view. Prints the time until the
// records are prepared and both sheets drawn, the time a tuning change takes to show, and the
// peak memory above the page's own before the sheets, next to the photos' own decoded size. In the
// desktop program it also prints the CPU time the page's thread spent until both sheets were
// drawn, which the machine's other load does not lengthen as it does the wall time.
//
//   node bench/print-sheets-bench.mjs [N]        (from the repository root; needs make host)
//
// The desktop half runs the program of build/host (HOST_BUILD to choose another) under a
// virtual display of its own, the fixture passed through PLIX_AUTOMATION_SCRIPT.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { processTree, pssKib } from './webkit/desktopProcesses.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..');
const uiDir = path.join(root, 'ui');
const n = Number(process.argv[2] ?? 1000);
const PHOTO = { width: 150, height: 200 };
const program = path.join(process.env.HOST_BUILD ?? path.join(root, 'build', 'host'), 'plix-cardwright');

const { buildPrintFixture, buildPrintDriver } = await import(pathToFileURL(path.join(uiDir, 'browsertest', 'printFixtureBuild.js')));
const { launchBrowser, startServer } = await import(pathToFileURL(path.join(uiDir, 'browsertest', 'harness.js')));

// The measuring run inside the page: records made first, then timed from the mount until both
// sheets hold every card with its photo loaded and a frame has been painted.
async function measure([count, photo]) {
  const p = window.plixPrint;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 10)); };
  // The desktop program goes on starting up after its page has loaded (it loads the pages the
  // user is likely to open next while idle); the sheets are measured once the page's thread has
  // been quiet for a second, as when the user opens the print center, and not against that work.
  const settleStart = performance.now();
  for (let quietSince = performance.now(); performance.now() - quietSince < 1000 && performance.now() - settleStart < 15000;) {
    const asked = performance.now();
    await new Promise((r) => setTimeout(r, 50));
    if (performance.now() - asked > 150) quietSince = performance.now();
  }
  const settled = performance.now() - settleStart;
  const records = p.photoRecords(count, photo.width, photo.height);
  const cards = () => document.querySelectorAll('#sheets [data-card-shows="live-design"]');
  const photosLoaded = () => [...document.querySelectorAll('#sheets img')].every((img) => img.complete && img.naturalWidth > 0);
  await frame();
  window.plixBenchMark?.('mount');
  await new Promise((r) => setTimeout(r, 200)); // the page idle while the mark is read
  const start = performance.now();
  p.mount({ layout: 'a4-grid', records, design: p.liveDesign(false), show: 'offscreen', detectedOrientation: 'portrait' });
  await until(() => p.state()?.recordCount === count);
  const prepared = performance.now() - start;
  await until(() => cards().length === 2 * count && photosLoaded());
  await frame();
  const drawn = performance.now() - start;
  window.plixBenchMark?.('drawn');
  await new Promise((r) => setTimeout(r, 200)); // the page idle while the mark is read
  const tunings = [];
  for (const marginTop of [2, 4, 6]) {
    const t0 = performance.now();
    p.setTuning({ marginTop });
    await until(() => document.querySelector('#sheets .print-page [data-card-grid]').style.paddingTop === `${3 + marginTop}mm`);
    await frame();
    tunings.push(performance.now() - t0);
  }
  return { prepared, drawn, tunings, cards: cards().length, settled };
}

/** Samples the memory of a process tree every 100 ms: the value at `mark()` and the peak after it. */
function memoryWatch(rootPid) {
  let peak = 0;
  let base = null;
  const sample = () => processTree(rootPid).reduce((sum, pid) => sum + pssKib(pid), 0);
  const timer = setInterval(() => { peak = Math.max(peak, sample()); }, 100);
  return {
    mark: () => { base = sample(); peak = base; },
    stop: () => { clearInterval(timer); peak = Math.max(peak, sample()); return { base, peak }; },
  };
}

const CLOCK_TICKS = 100; // the kernel's clock ticks per second (getconf CLK_TCK)

/** CPU time (ms) of the desktop web view's page thread: the main thread of its web process. */
function pageThreadCpuMs(rootPid) {
  const web = processTree(rootPid).find((pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces');
    } catch {
      return false;
    }
  });
  if (!web) return null;
  const stat = fs.readFileSync(`/proc/${web}/task/${web}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / CLOCK_TICKS;
}

const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
const decodedKib = (n * PHOTO.width * PHOTO.height * 4) / 1024;

function printResult(label, result, memory, drawCpuMs) {
  const growth = memory.peak - memory.base;
  console.log(`${label}: ${n} records, ${result.cards} cards on the two sheets (page quiet after ${(result.settled / 1000).toFixed(1)} s)`);
  console.log(`  records prepared: ${(result.prepared / 1000).toFixed(2)} s; both sheets drawn: ${(result.drawn / 1000).toFixed(2)} s (target < 5 s in the desktop program)`);
  if (drawCpuMs !== undefined) console.log(`  page thread CPU time until both sheets were drawn: ${(drawCpuMs / 1000).toFixed(2)} s`);
  console.log(`  tuning change visible: ${result.tunings.map((t) => `${t.toFixed(0)} ms`).join(', ')} (target <= 200 ms)`);
  console.log(`  memory: ${mib(memory.base)} before the sheets, peak ${mib(memory.peak)}: +${mib(growth)} `
    + `= ${(growth / decodedKib).toFixed(2)}x the photos' decoded ${mib(decodedKib)} (target <= 2x)`);
}

async function chromiumRun() {
  const server = await startServer(await buildPrintFixture());
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => !!window.plixPrint);
    // The whole Chromium tree of this run (one page) is measured.
    const watch = memoryWatch(findChromiumRoot());
    await page.exposeFunction('plixBenchMark', (label) => { if (label === 'mount') watch.mark(); });
    const result = await page.evaluate(measure, [n, PHOTO]);
    printResult('Chromium', result, watch.stop());
  } finally {
    await browser.close();
    await server.close();
  }
}

// Without Playwright's own process handle: the newest chromium process whose parent is this one.
function findChromiumRoot() {
  for (const entry of fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e)).sort((a, b) => b - a)) {
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === process.pid && stat.includes('(chromium')) return Number(entry);
    } catch { /* ended meanwhile */ }
  }
  throw new Error('chromium process not found');
}

function startDisplay() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({ display: `:${text.trim()}`, process: xvfb });
    });
    xvfb.on('error', reject);
  });
}

async function desktopRun() {
  if (!fs.existsSync(program)) throw new Error(`${program} is missing: run make host first`);
  const driver = fs.readFileSync(await buildPrintDriver(), 'utf8');
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'plix-print-bench-'));
  const script = path.join(home, 'bench.js');
  fs.writeFileSync(script, `${driver}\n(async () => {
    const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
    try {
      if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
      window.plixBenchMark = (label) => report({ mark: label });
      report({ result: await (${measure.toString()})([${n}, ${JSON.stringify(PHOTO)}]) });
    } catch (error) { report({ error: String(error) }); }
  })();\n`);
  const xvfb = await startDisplay();
  const env = { ...process.env, DISPLAY: xvfb.display, HOME: home, XDG_DATA_HOME: path.join(home, 'data'), XDG_CACHE_HOME: path.join(home, 'cache'), PLIX_AUTOMATION_SCRIPT: script };
  const child = spawn(program, [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const watch = memoryWatch(child.pid);
  const cpu = {};
  try {
    const lines = readline.createInterface({ input: child.stdout });
    const result = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the program did not report in time')), 300000);
      lines.on('line', (line) => {
        let report;
        try { report = JSON.parse(line); } catch { return; }
        if (report.mark === 'mount') watch.mark();
        if (report.mark) cpu[report.mark] = pageThreadCpuMs(child.pid);
        if (report.error) reject(new Error(report.error));
        if (report.result) { clearTimeout(timer); resolve(report.result); }
      });
    });
    printResult('Desktop program (WebKitGTK)', result, watch.stop(), cpu.drawn - cpu.mount);
  } finally {
    child.kill('SIGKILL');
    xvfb.process.kill();
    fs.rmSync(home, { recursive: true, force: true });
  }
}

await chromiumRun();
await desktopRun();
