// Card designer benchmark: the built application page in headless Chromium, the
// designer holding a 40-element card (texts, two 2 MB pictures, QR code,
// barcode, table, shapes). Prints the work per pointer move while dragging and
// while turning an element, a commit, an undo and a redo at a 50-entry history,
// the heap growth over 50 commits and a side switch.
//
//   node bench/designer-bench.mjs        (needs the built UI: make build, or cd ui && npx vite build)
//
// Per-move work is measured in the page: a pointer move is dispatched as the
// browser dispatches it, then the time runs until the page's script, React's
// render and the style and layout it causes are done (what has to fit into one
// 16.7 ms frame). The intervals between animation frames during the same moves
// are printed beside it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { distDir, launchBrowser, startServer } from '../ui/browsertest/harness.js';

const PICTURE_BYTES = 2 * 1024 * 1024;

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

function card() {
  const elements = [];
  for (let i = 0; i < 33; i += 1) {
    elements.push({
      id: `text_${i}`, type: 'text', x: 10 + (i % 3) * 110, y: 10 + Math.floor(i / 3) * 40, width: 100, height: 24,
      content: i % 2 ? `{Field ${i}}` : `Label number ${i}`, fontSize: 12, color: '#1e293b', rotation: 0,
    });
  }
  elements.push({ id: 'qr', type: 'qr', x: 20, y: 460, width: 90, height: 90, content: 'https://example.invalid/card', rotation: 0 });
  elements.push({ id: 'barcode', type: 'barcode', x: 130, y: 480, width: 200, height: 60, content: 'EMP-000123', rotation: 0 });
  elements.push({
    id: 'table', type: 'table', x: 360, y: 20, width: 220, height: 250, content: 'table', fontSize: 11, columnWidth: 40,
    rows: [['Name', '{Name}'], ['DOB', '{DOB}'], ['Blood Group', '{Blood Group}'], ['Mobile', '{Mobile}']]
      .map(([label, value], i) => ({ id: `row_${i}`, label, value })),
  });
  elements.push({ id: 'shape_a', type: 'shape', shapeType: 'star', x: 400, y: 300, width: 80, height: 80, color: '#3b82f6', rotation: 0 });
  elements.push({ id: 'shape_b', type: 'shape', shapeType: 'rect', x: 500, y: 300, width: 80, height: 40, color: '#10b981', rotation: 0 });
  return {
    name: 'Bench card', dimensions: { width: 600, height: 600 }, unit: 'px', orientation: 'portrait',
    front: { elements, bg: '#ffffff' }, back: { elements: elements.slice(0, 10), bg: '#f1f5f9' },
  };
}

if (!fs.existsSync(path.join(distDir, 'index.html'))) {
  console.error('dist/ is not built: run make build (or cd ui && npx vite build) first');
  process.exit(1);
}
const server = await startServer();
const browser = await launchBrowser();
await browser.context.route((url) => url.hostname !== '127.0.0.1',
  (route) => route.fulfill({ status: 200, contentType: 'text/plain', body: '' }));
const page = await browser.context.newPage();
await page.setViewportSize({ width: 1600, height: 1000 });
page.on('pageerror', (e) => console.error('page error:', e.message));
await page.goto(`${server.url}/index.html`);
await page.evaluate((d) => localStorage.setItem('plix_default_saved_design', JSON.stringify(d)), card());
await page.reload();
await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
await page.waitForSelector('.card-studio-canvas [data-el-id="table"]');

for (const seed of [1, 2]) {
  await page.locator('.image-chooser').setInputFiles({
    name: `picture_${seed}.png`, mimeType: 'image/png', buffer: noisePng(PICTURE_BYTES, seed),
  });
  await page.waitForFunction((n) => document.querySelectorAll('.card-studio-canvas [data-el-id]').length === n, 38 + seed);
}
const count = await page.locator('.card-studio-canvas [data-el-id]').count();
const pictureSizes = await page.locator('.card-studio-canvas img').evaluateAll((imgs) => imgs
  .filter((i) => i.src.startsWith('data:')).map((i) => i.src.length));
// Let the root's saving of the project settle before measuring.
await page.waitForTimeout(1500);

const cdp = await page.context().newCDPSession(page);
async function heapUsed() {
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
}

// In-page helpers: dispatch mouse events as the browser does and time the work until rendered.
await page.evaluate(() => {
  const settle = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
  const canvasRect = () => document.querySelector('.card-studio-canvas').getBoundingClientRect();
  const fire = (target, type, x, y, buttons) => target.dispatchEvent(new MouseEvent(type, {
    bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, buttons, view: window,
  }));
  window.benchMeasure = async (fn) => {
    const t0 = performance.now();
    fn();
    await settle();
    document.querySelector('.card-studio-canvas').getBoundingClientRect();
    return performance.now() - t0;
  };
  window.benchGesture = async ({ kind, id, moves }) => {
    const box = document.querySelector(`[data-el-id="${id}"]`).closest('.canvas-element-box');
    const r = box.getBoundingClientRect();
    const c = canvasRect();
    const start = { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    const frames = [];
    let recording = true;
    const tick = (t) => { frames.push(t); if (recording) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    if (kind === 'drag') fire(box, 'mousedown', start.x, start.y, 1);
    else {
      box.querySelector('[data-el-id]').closest('.canvas-element-box').click();
      await settle();
      fire(box.querySelector('.rotation-handle-circle'), 'mousedown', start.x, r.top - 20, 1);
    }
    const times = [];
    for (let i = 1; i <= moves; i += 1) {
      const angle = (i / moves) * Math.PI * 2;
      const x = kind === 'drag' ? start.x + i * 0.5 : start.x + Math.sin(angle) * 150;
      const y = kind === 'drag' ? start.y + i * 0.25 : start.y - Math.cos(angle) * 150;
      times.push(await window.benchMeasure(() => fire(kind === 'drag' ? document : window, 'mousemove', x, y, 1)));
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
    const end = await window.benchMeasure(() => fire(kind === 'drag' ? document : window, 'mouseup', start.x, start.y, 0));
    recording = false;
    const intervals = frames.slice(1).map((t, i) => t - frames[i]);
    return { times, intervals, end, canvasLeft: c.left };
  };
});

const p95 = (list) => [...list].sort((a, b) => a - b)[Math.min(list.length - 1, Math.floor(list.length * 0.95))];
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const ms = (v) => `${v.toFixed(1)} ms`;

console.log(`Chromium headless, application page; designer with ${count} elements on the front, `
  + `pictures of ${pictureSizes.map((n) => `${(n / 1048576).toFixed(1)} MB`).join(' and ')} as data URLs`);

const pictureId = await page.locator('.card-studio-canvas .studio-el-container').evaluateAll((nodes) => nodes
  .find((n) => n.querySelector('img[src^="data:"]'))?.dataset.elId);
const dragged = await page.evaluate((id) => window.benchGesture({ kind: 'drag', id, moves: 120 }), pictureId);
console.log(`drag a 2 MB picture, 120 moves: work per move p95 ${ms(p95(dragged.times))} (median ${ms(median(dragged.times))}, `
  + `target under 16.7 ms); frame interval p95 ${ms(p95(dragged.intervals))}; drag end with its commit ${ms(dragged.end)}`);
const turned = await page.evaluate(() => window.benchGesture({ kind: 'turn', id: 'table', moves: 120 }));
console.log(`turn the table by its knob, 120 moves: work per move p95 ${ms(p95(turned.times))} (median ${ms(median(turned.times))}, `
  + `target under 16.7 ms); frame interval p95 ${ms(p95(turned.intervals))}; release with its commit ${ms(turned.end)}`);

// Fill the front's history to its 50 entries with commits (lock and unlock the picture).
await page.evaluate((id) => document.querySelector(`[data-el-id="${id}"]`).closest('.canvas-element-box').click(), pictureId);
const heapBefore = await heapUsed();
const commitTimes = [];
for (let i = 0; i < 50; i += 1) {
  commitTimes.push(await page.evaluate(() => window.benchMeasure(() => document
    .querySelector('[title="Lock Layer"],[title="Unlock Layer"]').click())));
}
const heapAfter = await heapUsed();
const undo = await page.evaluate(() => window.benchMeasure(() => document
  .querySelector('[title="Undo / पूर्ववत करें (Ctrl+Z)"]').click()));
const redo = await page.evaluate(() => window.benchMeasure(() => document
  .querySelector('[title="Redo / फिर से करें (Ctrl+Y / Ctrl+Shift+Z)"]').click()));
console.log(`at a 50-entry history: commit median ${ms(median(commitTimes.slice(-10)))} (last 10, max ${ms(Math.max(...commitTimes.slice(-10)))}), `
  + `undo ${ms(undo)}, redo ${ms(redo)} (each target under 50 ms)`);
console.log(`heap growth over 50 commits: ${((heapAfter - heapBefore) / 1048576).toFixed(1)} MB (target under 20 MB)`);

const toBack = await page.evaluate(() => window.benchMeasure(() => [...document.querySelectorAll('.action-toggle-btn')]
  .find((b) => b.textContent.trim() === 'Back').click()));
const toFront = await page.evaluate(() => window.benchMeasure(() => [...document.querySelectorAll('.action-toggle-btn')]
  .find((b) => b.textContent.trim() === 'Front').click()));
console.log(`side switch: to the back ${ms(toBack)}, to the 40-element front ${ms(toFront)} (target under 100 ms)`);

await browser.close();
await server.close();
