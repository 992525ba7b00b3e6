// Designer tools benchmark: the built application page in headless Chromium, a
// 40-element card. Prints the frame intervals while ten selected elements are
// nudged by a held arrow key and while a node of a 40-node pen outline is
// dragged, with the work per drag move; then an eraser stroke over a 1000 x 1000
// picture element on a 40-element side: press to the first stamp on screen, each
// move to the next painted frame, and the stroke's end.
//
//   node bench/designer-tools-bench.mjs        (needs the built UI: make ui)
import fs from 'node:fs';
import path from 'node:path';
import { distDir, launchBrowser, startServer } from '../ui/browsertest/harness.js';

function card() {
  const elements = [];
  for (let i = 0; i < 39; i += 1) {
    elements.push({
      id: `text_${i}`, type: 'text', x: 10 + (i % 3) * 110, y: 10 + Math.floor(i / 3) * 40, width: 100, height: 24,
      content: `Label number ${i}`, fontSize: 12, color: '#1e293b', rotation: 0,
    });
  }
  const points = Array.from({ length: 40 }, (_, i) => {
    const a = (i / 40) * Math.PI * 2;
    return { x: 50 + 50 * Math.cos(a), y: 50 + 50 * Math.sin(a) };
  });
  elements.push({ id: 'outline', type: 'custom_shape', x: 380, y: 300, width: 200, height: 200, color: '#3b82f6', rotation: 0, points });
  return {
    name: 'Tools bench', dimensions: { width: 600, height: 600 }, unit: 'px', orientation: 'portrait',
    front: { elements, bg: '#ffffff' }, back: { elements: [], bg: '#ffffff' },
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
await page.waitForSelector('.card-studio-canvas [data-el-id="outline"]');
await page.waitForTimeout(1000);

const p95 = (list) => [...list].sort((a, b) => a - b)[Math.min(list.length - 1, Math.floor(list.length * 0.95))];
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const ms = (v) => `${v.toFixed(1)} ms`;

const nudge = await page.evaluate(async () => {
  const boxes = [...document.querySelectorAll('.canvas-element-box')].slice(0, 10);
  boxes.forEach((box, i) => box.dispatchEvent(new MouseEvent('click', { bubbles: true, ctrlKey: i > 0, view: window })));
  await new Promise((r) => setTimeout(r, 200));
  const left = () => document.querySelector('[data-el-id="text_0"]').closest('.canvas-element-box').getBoundingClientRect().left;
  const startLeft = left();
  const frames = [];
  let recording = true;
  const tick = (t) => { frames.push(t); if (recording) requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', code: 'ArrowRight', bubbles: true }));
  await new Promise((r) => setTimeout(r, 1500));
  window.dispatchEvent(new KeyboardEvent('keyup', { key: 'ArrowRight', code: 'ArrowRight', bubbles: true }));
  recording = false;
  const moved = left() - startLeft;
  return { intervals: frames.slice(10).map((t, i) => t - frames[9 + i]), moved };
});
console.log(`nudge 10 selected elements, arrow held 1.5 s: frame interval p95 ${ms(p95(nudge.intervals))} `
  + `(median ${ms(median(nudge.intervals))}, target under 16.7 ms); the first element moved ${nudge.moved.toFixed(0)} screen px`);

const drag = await page.evaluate(async () => {
  const settle = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
  const box = document.querySelector('[data-el-id="outline"]').closest('.canvas-element-box');
  box.dispatchEvent(new MouseEvent('click', { bubbles: true, view: window }));
  document.querySelector('[title="Pen Tool (Custom Shape)"]').click();
  await new Promise((r) => setTimeout(r, 300));
  const node = document.querySelectorAll('.pen-node-handle')[0];
  const r = node.getBoundingClientRect();
  const start = { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  const fire = (target, type, x, y, buttons) => target.dispatchEvent(new MouseEvent(type, {
    bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, buttons, view: window,
  }));
  const frames = [];
  let recording = true;
  const tick = (t) => { frames.push(t); if (recording) requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  fire(node, 'mousedown', start.x, start.y, 1);
  const times = [];
  for (let i = 1; i <= 120; i += 1) {
    const t0 = performance.now();
    fire(window, 'mousemove', start.x + i * 0.5, start.y + i * 0.3, 1);
    await settle();
    document.querySelector('.card-studio-canvas').getBoundingClientRect();
    times.push(performance.now() - t0);
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  fire(window, 'mouseup', start.x, start.y, 0);
  recording = false;
  return { times, intervals: frames.slice(1).map((t, i) => t - frames[i]) };
});
console.log(`drag a node of a 40-node outline, 120 moves: work per move p95 ${ms(p95(drag.times))} `
  + `(median ${ms(median(drag.times))}); frame interval p95 ${ms(p95(drag.intervals))} (target under 16.7 ms)`);

// The eraser: a 1000 x 1000 picture element among 39 labels; a 200-move stroke at 60
// moves a second across the picture.
await page.evaluate(() => {
  const c = document.createElement('canvas');
  c.width = 1000;
  c.height = 1000;
  const ctx = c.getContext('2d');
  for (let y = 0; y < 1000; y += 20) {
    for (let x = 0; x < 1000; x += 20) {
      ctx.fillStyle = `hsl(${(x * 7 + y * 3) % 360}, 70%, ${40 + ((x + y) % 30)}%)`;
      ctx.fillRect(x, y, 20, 20);
    }
  }
  const elements = [{ id: 'picture', type: 'image', x: 0, y: 0, width: 1000, height: 1000, rotation: 0, content: c.toDataURL('image/png') }];
  for (let i = 0; i < 39; i += 1) {
    elements.push({
      id: `label_${i}`, type: 'text', x: 20 + (i % 3) * 320, y: 20 + Math.floor(i / 3) * 75, width: 150, height: 24,
      content: `Label number ${i}`, fontSize: 12, color: '#1e293b', rotation: 0,
    });
  }
  localStorage.setItem('plix_default_saved_design', JSON.stringify({
    name: 'Eraser bench', dimensions: { width: 1000, height: 1000 }, unit: 'px', orientation: 'portrait',
    front: { elements, bg: '#ffffff' }, back: { elements: [], bg: '#ffffff' },
  }));
});
await page.setViewportSize({ width: 1600, height: 1200 });
await page.reload();
await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
await page.waitForSelector('.card-studio-canvas [data-el-id="picture"] img');
await page.waitForTimeout(1000);
await page.getByTitle('Eraser Tool (Right-Click for shapes)').click();

const stroke = await page.evaluate(async () => {
  const painted = () => new Promise((resolve) => {
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  });
  const card = document.querySelector('.card-studio-canvas');
  const box = card.getBoundingClientRect();
  const zoom = box.width / 1000;
  const at = (x, y) => ({ clientX: box.left + x * zoom, clientY: box.top + y * zoom });
  const fire = (target, type, x, y, buttons) => target.dispatchEvent(new MouseEvent(type, {
    bubbles: true, cancelable: true, button: 0, buttons, view: window, ...at(x, y),
  }));
  const picture = () => document.querySelector('[data-el-id="picture"] img')?.getAttribute('src');
  const before = picture();

  let t0 = performance.now();
  fire(card, 'mousedown', 520, 860, 1);
  while (!document.querySelector('[data-eraser-preview]')) await painted();
  await painted();
  const press = performance.now() - t0;

  const times = [];
  const work = [];
  const start = performance.now();
  for (let i = 1; i <= 200; i += 1) {
    // 60 moves a second, along a wave across the picture.
    const due = start + (i * 1000) / 60;
    while (performance.now() < due) await new Promise((r) => setTimeout(r, Math.max(0, due - performance.now())));
    t0 = performance.now();
    fire(window, 'mousemove', 520 + 2.2 * i * Math.cos(i / 20), 860 - 3.8 * i, 1);
    work.push(performance.now() - t0);
    await painted();
    times.push(performance.now() - t0);
  }

  t0 = performance.now();
  fire(window, 'mouseup', 520, 100, 0);
  while (picture() === before) await painted();
  const committed = performance.now() - t0;
  while (document.querySelector('[data-eraser-preview]')) await painted();
  const shown = performance.now() - t0;
  return { press, times, work, committed, shown, erased: picture() !== before };
});
console.log(`eraser press on a 1000 x 1000 picture (40-element side) to the first stamp on screen: ${ms(stroke.press)} (target under 150 ms)`);
console.log(`eraser stroke, 200 moves at 60 a second: move to the next painted frame p95 ${ms(p95(stroke.times))} `
  + `(median ${ms(median(stroke.times))}, target under 16 ms); the move's own script p95 ${ms(p95(stroke.work))}`);
console.log(`eraser stroke's end: release to the erased picture stored ${ms(stroke.committed)}, `
  + `to the card showing it ${ms(stroke.shown)} (target under 200 ms)${stroke.erased ? '' : ' — NOTHING ERASED'}`);

await browser.close();
await server.close();
