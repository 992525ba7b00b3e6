// Import benchmark, one command from the repository root:  node bench/importBench.js
// Imports a generated 10,000-row .xlsx and crops photos (1200x1600 and 4000x3000) in headless
// Chromium, printing rows per second, ms per photo one at a time, the wall time per photo of
// 12-megapixel batches with 1, 4 and 8 photo workers, and peak memory of a 2,000-photo batch
// against a 200-photo batch.  Counts: node bench/importBench.js [throughput small large]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.join(here, '..', 'ui');
const { startServer, launchBrowser } = await import(pathToFileURL(path.join(uiDir, 'browsertest', 'harness.js')));
const { buildImportPage } = await import(pathToFileURL(path.join(uiDir, 'browsertest', 'importFixtureBuild.js')));
const XLSX = await import(pathToFileURL(path.join(uiDir, 'node_modules', 'xlsx', 'xlsx.mjs')));

const PORTRAIT = '/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg';
const ROWS = 10000;

function rosterWorkbook() {
  const rows = [['Name', 'Roll No', 'Class', 'Date of Birth', 'Phone', 'Father Name', 'Address', 'Blood Group', 'Photo']];
  for (let i = 0; i < ROWS; i += 1) {
    rows.push([
      `Student ${i}`, 1000 + i, `${1 + (i % 12)}-${'ABCD'[i % 4]}`, new Date(Date.UTC(2005 + (i % 10), i % 12, 1 + (i % 28))),
      919800000000 + i, `Parent ${i}`, `${i} Long Street, Ward ${i % 40}, City`, ['A+', 'B+', 'O+', 'AB-'][i % 4], `${1000 + i}.jpg`,
    ]);
  }
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(rows, { cellDates: true }), 'Roster');
  return Buffer.from(XLSX.write(workbook, { type: 'array', bookType: 'xlsx' }));
}

// The processes of the browser this script started: every descendant of this process.
function descendants(rootPid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      parents.set(Number(entry), ppid);
    } catch {
      // The process ended while listing.
    }
  }
  const found = [];
  const walk = (pid) => {
    for (const [child, parent] of parents) {
      if (parent === pid) {
        found.push(child);
        walk(child);
      }
    }
  };
  walk(rootPid);
  return found;
}

// Proportional set size of the browser's processes, in MiB.
function browserMemoryMiB() {
  let kib = 0;
  for (const pid of descendants(process.pid)) {
    try {
      const match = /^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (match) kib += Number(match[1]);
    } catch {
      // The process ended while sampling.
    }
  }
  return kib / 1024;
}

async function measurePeak(run) {
  const baseline = browserMemoryMiB();
  let peak = baseline;
  const timer = setInterval(() => {
    peak = Math.max(peak, browserMemoryMiB());
  }, 50);
  try {
    const result = await run();
    peak = Math.max(peak, browserMemoryMiB());
    return { ...result, baselineMiB: baseline, peakMiB: peak, growthMiB: peak - baseline };
  } finally {
    clearInterval(timer);
  }
}

const outDir = await buildImportPage({ root: path.join(here, 'importPage'), outDir: path.join(here, '..', 'build', 'import-bench') });
const roster = rosterWorkbook();
const server = await startServer(outDir, {
  '/roster.xlsx': (req, res) => res.end(roster),
  '/portrait.jpg': (req, res) => res.end(fs.readFileSync(PORTRAIT)),
});
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  const collectGarbage = () => cdp.send('HeapProfiler.collectGarbage');
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => window.importBench?.ready);

  const sheet = await page.evaluate(() => window.importBench.spreadsheet('/roster.xlsx'));
  console.log(`spreadsheet: ${sheet.rows} rows in ${sheet.importMs.toFixed(0)} ms (median of 5) = ${Math.round(sheet.rows / (sheet.importMs / 1000))} rows/s; library alone ${sheet.libraryMs.toFixed(0)} ms`);

  const times = await page.evaluate(() => window.importBench.photoTimes('/portrait.jpg', 50));
  console.log(`photos (one at a time, 25 of each size): median ${times.medianMs.toFixed(0)} ms per photo `
    + `(1200x1600 ${times.medianUprightMs.toFixed(0)} ms, 4000x3000 ${times.medianWideMs.toFixed(0)} ms); `
    + `detection alone median ${times.medianDetectionMs.toFixed(0)} ms (${times.medianDetectionUprightMs.toFixed(0)} / ${times.medianDetectionWideMs.toFixed(0)} ms); faces found ${times.faces}/${times.count}`);

  // Throughput of 12-megapixel photos by number of workers, then memory of a small and a
  // large batch with the gallery kept.
  const counts = process.argv.slice(2).map(Number).filter((n) => n > 0);
  const [throughputCount = 200, smallCount = 200, largeCount = 2000] = counts;
  for (const workers of [1, 4, 8]) {
    const b = await page.evaluate(([n, w]) => window.importBench.photoBatch('/portrait.jpg', n, w), [throughputCount, workers]);
    console.log(`${throughputCount} photos of 4000x3000 with ${workers} worker(s): ${b.msPerPhoto.toFixed(0)} ms per photo of wall time (${b.seconds.toFixed(1)} s); faces ${b.faces}/${b.count}`);
    await page.evaluate(() => window.importBench.release());
  }
  const peaks = {};
  for (const count of [smallCount, largeCount]) {
    await page.evaluate(() => window.importBench.release());
    await collectGarbage();
    peaks[count] = await measurePeak(() => page.evaluate(([n]) => window.importBench.photoBatch('/portrait.jpg', n, 8), [count]));
    const b = peaks[count];
    console.log(`batch of ${count}, gallery kept: ${b.msPerPhoto.toFixed(0)} ms per photo; browser memory ${b.baselineMiB.toFixed(0)} → peak ${b.peakMiB.toFixed(0)} MiB`);
  }
  console.log(`peak memory ${largeCount} vs ${smallCount} photos: ${(peaks[largeCount].peakMiB / peaks[smallCount].peakMiB).toFixed(2)}x`);
} finally {
  await browser.close();
  await server.close();
}
