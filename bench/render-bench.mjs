// Card rendering benchmark: renders and captures N cards, front and back (texts, a
// 1200 × 1600 photo, QR, barcode), at capture scale 2 in headless Chromium, with the
// application's own page loaded around the cards. Prints sides per second, the median
// ms per side (and per phase: build, html2canvas capture, PNG encoding) and the peak JS heap.
//
//   node bench/render-bench.mjs [N]        (default 50; builds dist/ first if missing: make build)
//
// The measuring page is a self-contained module (build/render-fixture/): the desktop
// program's web view can load the same module into its own page to measure WebKitGTK.
import fs from 'node:fs';
import path from 'node:path';
import { distDir, launchBrowser, startServer } from '../ui/browsertest/harness.js';
import { buildRenderFixture, fixtureScriptPath } from '../ui/browsertest/render-fixture-build.js';

const n = Number(process.argv[2] ?? 50);
const fixtureDir = await buildRenderFixture();

// The fixture's files under /render-fixture/ beside the application's own.
const routes = {};
for (const file of fs.readdirSync(fixtureDir, { recursive: true })) {
  const full = path.join(fixtureDir, file);
  if (!fs.statSync(full).isFile()) continue;
  routes[`/render-fixture/${file.split(path.sep).join('/')}`] = (_req, res) => {
    res.writeHead(200, { 'Content-Type': full.endsWith('.js') ? 'text/javascript' : 'text/html' });
    fs.createReadStream(full).pipe(res);
  };
}
const haveApp = fs.existsSync(path.join(distDir, 'index.html'));
const server = await startServer(haveApp ? distDir : fixtureDir, routes);
const browser = await launchBrowser();
const page = await browser.context.newPage();
page.on('pageerror', (e) => console.error('page error:', e.message));

if (haveApp) {
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0, null, { timeout: 10000 })
    .catch(() => console.warn('the application page did not mount within 10 s; measuring inside it anyway'));
  await page.addScriptTag({ type: 'module', url: `/render-fixture${fixtureScriptPath()}` });
} else {
  console.warn('dist/ is not built: measuring on the bare fixture page (run make build for the application page)');
  await page.goto(`${server.url}/browsertest/render-fixture.html`);
}
await page.waitForFunction(() => window.plixRenderReady === true);
const pageElements = await page.evaluate(() => document.getElementsByTagName('*').length);

function report(label, result) {
  const sorted = [...result.times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const sides = result.times.length;
  console.log(`${label}: ${sides} sides in ${(result.total / 1000).toFixed(2)} s = ${(sides / (result.total / 1000)).toFixed(1)} sides/s; `
    + `median ${median.toFixed(1)} ms/side (p90 ${sorted[Math.floor(sorted.length * 0.9)].toFixed(1)} ms); `
    + `peak JS heap ${(result.peakHeap / 1048576).toFixed(1)} MiB`);
  const phase = (name) => {
    const t = [...result.phases[name]].sort((a, b) => a - b);
    return `${name} ${t[Math.floor(t.length / 2)].toFixed(1)}`;
  };
  console.log(`  median ms per phase: ${['build', 'capture', 'encode'].map(phase).join(', ')}${result.phases.encode.every((t) => t === 0) ? ' (encoding counted in capture)' : ''}`);
}

console.log(`Chromium headless, ${haveApp ? 'application page' : 'bare page'} (${pageElements} elements), ${n} cards front and back, scale 2`);
await page.evaluate(() => window.plixRender.bench({ n: 3 })); // warm-up
report('own capture document', await page.evaluate((count) => window.plixRender.bench({ n: count, ownDocument: true }), n));
report('own document, front and back captured together', await page.evaluate((count) => window.plixRender.benchPaired({ n: count }), n));
report('own document, a photo of its own per record', await page.evaluate((count) => window.plixRender.bench({ n: count, distinctPhotos: true }), n));
report('in the page itself  ', await page.evaluate((count) => window.plixRender.bench({ n: count, ownDocument: false }), Math.min(n, 20)));
await browser.close();
await server.close();
