// Designer panels benchmark: the built application page in headless Chromium.
// A front of 100 elements on a 2 MB background picture: the work per panel edit
// (an opacity slider step, a colour change, a keystroke in the text area) until
// the page's script, React's render and the layout it causes are done, which
// has to fit into one frame; then a front of 300 elements and a layers-list move.
//
//   node bench/designer-panels-bench.mjs     (needs the built UI: cd ui && npx vite build)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { distDir, launchBrowser, startServer } from '../ui/browsertest/harness.js';

/** A PNG of random pixels (incompressible), about `bytes` long. */
function noisePng(bytes, seed) {
  const side = Math.ceil(Math.sqrt(bytes / 3));
  const rows = [];
  let s = seed;
  for (let y = 0; y < side; y += 1) {
    const row = Buffer.alloc(1 + side * 3);
    for (let i = 1; i < row.length; i += 1) {
      s = (s * 1103515245 + 12345) >>> 0;
      row[i] = s >>> 24;
    }
    rows.push(row);
  }
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const typed = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(typed));
    return Buffer.concat([length, typed, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header[8] = 8;
  header[9] = 2;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), { level: 0 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function design(count) {
  const elements = [];
  for (let i = 0; i < count; i += 1) {
    const kind = i % 4;
    const at = { x: 10 + (i % 10) * 55, y: 10 + Math.floor(i / 10) * 18, width: 50, height: 16, rotation: 0 };
    if (kind === 3) elements.push({ id: `shape_${i}`, type: 'shape', shapeType: 'rect', color: '#3b82f6', ...at });
    else elements.push({ id: `text_${i}`, type: 'text', content: `Field ${i}`, fontSize: 10, ...at });
  }
  return { name: 'Bench panels', dimensions: { width: 600, height: 600 }, front: { elements, bg: '#ffffff' }, back: { elements: [] } };
}

if (!fs.existsSync(path.join(distDir, 'index.html'))) {
  console.error('dist/ is not built: cd ui && npx vite build first');
  process.exit(1);
}
const server = await startServer();
const browser = await launchBrowser();
await browser.context.route((url) => url.hostname !== '127.0.0.1',
  (route) => route.fulfill({ status: 200, contentType: 'text/plain', body: '' }));

async function open(count) {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(`${server.url}/index.html`);
  await page.evaluate((d) => localStorage.setItem('plix_default_saved_design', JSON.stringify(d)), design(count));
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.waitForFunction((n) => document.querySelectorAll('.layers-panel .layer-row').length === n, count);
  await page.evaluate(() => {
    const settle = () => new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
    window.benchMeasure = async (fn) => {
      const t0 = performance.now();
      fn();
      await settle();
      document.querySelector('.card-studio-canvas').getBoundingClientRect();
      return performance.now() - t0;
    };
    // Sets a field's value as typing or dragging does, so that React sees the change.
    window.benchInput = (selector, value) => {
      const node = document.querySelector(selector);
      const proto = node.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
      Object.getOwnPropertyDescriptor(proto, 'value').set.call(node, value);
      node.dispatchEvent(new Event('input', { bubbles: true }));
    };
  });
  return page;
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const p95 = (list) => [...list].sort((a, b) => a - b)[Math.min(list.length - 1, Math.floor(list.length * 0.95))];
const ms = (v) => `${v.toFixed(1)} ms`;
const report = (name, times) => console.log(`${name}: median ${ms(median(times))}, p95 ${ms(p95(times))} `
  + '(targets under 16 ms median, 33 ms p95)');

const page = await open(100);
await page.locator('.background-chooser').setInputFiles({ name: 'ground.png', mimeType: 'image/png', buffer: noisePng(2 * 1024 * 1024, 7) });
await page.waitForSelector('.canvas-settings .bg-preview');
const bgLength = await page.evaluate(() => document.querySelector('.canvas-settings .bg-preview').style.backgroundImage.length);
await page.locator('.layers-panel [data-layer-id="text_0"] .layer-label').click();
await page.waitForSelector('.properties-panel textarea');
await page.waitForTimeout(1000);
console.log(`Chromium headless; front of 100 elements on a background picture of ${(bgLength / 1048576).toFixed(1)} MB (data URL)`);

const slider = [];
for (let i = 0; i < 60; i += 1) {
  const value = (i % 9 + 1) / 10;
  slider.push(await page.evaluate((v) => window.benchMeasure(() => window.benchInput('.properties-panel [aria-label="Opacity"]', String(v))), value));
}
report('opacity slider step, 60 steps', slider);
const colours = [];
for (let i = 0; i < 60; i += 1) {
  const hex = `#${(0x100000 + i * 4099).toString(16).slice(-6)}`;
  colours.push(await page.evaluate((c) => window.benchMeasure(() => window.benchInput('.properties-panel [data-section="color"] input[type="color"]', c)), hex));
}
report('colour change, 60 colours', colours);
const keys = [];
let text = 'Field 0';
for (let i = 0; i < 60; i += 1) {
  text += String.fromCharCode(97 + (i % 26));
  keys.push(await page.evaluate((t) => window.benchMeasure(() => window.benchInput('.properties-panel textarea', t)), text));
}
report('keystroke in the text area, 60 keys', keys);
await page.close();

const big = await open(300);
await big.waitForTimeout(1000);
const moves = [];
for (let i = 0; i < 30; i += 1) {
  moves.push(await big.evaluate(() => window.benchMeasure(() => document
    .querySelector('.layers-panel .layer-row:nth-child(2) [title="Move Layer Up"]').click())));
}
console.log(`layers list of 300 elements, "Move Layer Up": median ${ms(median(moves))}, max ${ms(Math.max(...moves))} (target under 50 ms)`);

await browser.close();
await server.close();
