// Card rendering in Chromium: every element type as the designer's element views and
// through CardRenderer filled from a record, checked on the captured PNGs.
import fs from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import {
  artifactPath, inkOf, launchBrowser, startServer, textPlace,
} from './harness.js';
import { buildRenderFixture } from './render-fixture-build.js';

let server;
let browser;
let page;
const errors = [];

function keepPng(name, dataUrl) {
  fs.writeFileSync(artifactPath(name), Buffer.from(dataUrl.split(',')[1], 'base64'));
}

// Design coordinates (350 × 500) as fractions of a captured card.
const frac = (x, y, w, h) => ({ x: x / 350, y: y / 500, w: w / 350, h: h / 500 });

beforeAll(async () => {
  const root = await buildRenderFixture();
  server = await startServer(root);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) errors.push(m.text()); });
  await page.goto(`${server.url}/browsertest/render-fixture.html`);
  await page.waitForFunction(() => window.plixRenderReady === true);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

test('the designer\'s element views draw every element type; the QR code decodes to its typed text', async () => {
  await page.evaluate(() => window.plixRender.mountViews());
  await page.locator('#views').screenshot({ path: artifactPath('render-element-views.png') });
  const png = await page.evaluate(() => window.plixRender.capture('#designer-face', { scale: 2, backgroundColor: '#ffffff' }));
  keepPng('render-element-views-capture.png', png);
  const r = page.evaluate.bind(page);
  await expect(r(([d, rect]) => window.plixRender.decodeQr(d, rect), [png, frac(20, 290, 120, 120)])).resolves.toBe('{Roll}');
  const barcode = await r(([d, rect]) => window.plixRender.regionCounts(d, rect), [png, frac(165, 295, 160, 50)]);
  expect(barcode.dark / barcode.total).toBeGreaterThan(0.2);
  const photo = await r(([d, rect]) => window.plixRender.regionCounts(d, rect), [png, frac(20, 80, 120, 160)]);
  expect(photo.nonWhite / photo.total).toBeGreaterThan(0.9); // the grey placeholder fills the frame
  const kinds = await page.$$eval('#views [data-el-content]', (nodes) => nodes.map((n) => n.dataset.elContent));
  expect(new Set(kinds)).toEqual(new Set(['text', 'shape', 'image', 'photo', 'signature', 'qr', 'barcode', 'table', 'custom_shape']));
  expect(await page.textContent('#views')).toContain('{Name}');
});

test('CardRenderer fills the card from the record; the capture shows the QR, the barcode, the photo in its frame and the gradient name', async () => {
  await page.evaluate(() => window.plixRender.mountCard({ id: 'card-front', side: 'front' }));
  await page.locator('#card-front').screenshot({ path: artifactPath('render-card-front.png') });
  const box = await page.locator('#card-front > div').boundingBox();
  const png = await page.evaluate(() => window.plixRender.capture('#card-front > div', { scale: 2, backgroundColor: '#ffffff' }));
  keepPng('render-card-front-capture.png', png);
  const size = await page.evaluate((d) => window.plixRender.size(d), png);
  expect(Math.abs(size.width - box.width * 2)).toBeLessThanOrEqual(1.5);
  expect(Math.abs(size.height - box.height * 2)).toBeLessThanOrEqual(1.5);

  const r = (fn, rect) => page.evaluate(([f, d, rc]) => window.plixRender[f](d, rc), [fn, png, rect]);
  await expect(r('decodeQr', frac(20, 290, 120, 120))).resolves.toBe('STU-101');
  const bars = await r('regionCounts', frac(165, 295, 160, 50));
  expect(bars.dark / bars.total).toBeGreaterThan(0.2);
  expect(bars.dark / bars.total).toBeLessThan(0.8);

  // The 4:3 photo is cover-fitted into the 3:4 frame: cropped at both sides, not squashed.
  // Squashed, the left quarter of the frame would be red; cropped, it is the photo's green middle.
  const left = await r('regionCounts', frac(35, 100, 20, 120));
  expect(left.green / left.total).toBeGreaterThan(0.9);
  const middle = await r('regionCounts', frac(70, 100, 20, 120));
  expect(middle.green / middle.total).toBeGreaterThan(0.9);
  const outside = await r('regionCounts', frac(142, 100, 10, 60));
  expect(outside.green).toBe(0);

  // The gradient-filled name is legible: red letters at its start, blue at its end, white between strokes.
  const name = await r('regionCounts', frac(20, 20, 310, 50));
  expect(name.red + name.blue).toBeGreaterThan(name.total * 0.03);
  expect(name.nonWhite).toBeLessThan(name.total * 0.7);
  const nameStart = await r('regionCounts', frac(20, 20, 40, 50));
  expect(nameStart.red).toBeGreaterThan(0);

  // Filled text: the text element shows the record's class, the table its values.
  const text = await page.textContent('#card-front');
  expect(text).toContain('Class: 5');
  expect(text).toContain('STU-101');
  expect(text).not.toContain('{');
  expect(errors).toEqual([]);
});

test('the back turned by flipBack and a quarter turn; a card without design says so', async () => {
  await page.evaluate(() => window.plixRender.mountCard({ id: 'card-back', side: 'back', tuning: { rotation: 90, flipBack: true } }));
  await page.locator('#card-back').screenshot({ path: artifactPath('render-card-back-turned.png') });
  const box = await page.locator('#card-back > div').boundingBox();
  expect(Math.round((box.width / box.height) * 100)).toBe(Math.round((89 / 57) * 100));
  const png = await page.evaluate(() => window.plixRender.capture('#card-back > div', { scale: 1, backgroundColor: null }));
  keepPng('render-card-back-capture.png', png);
  // Turned 270 degrees: the QR code (design centre column) still decodes.
  await expect(page.evaluate((d) => window.plixRender.decodeQr(d, { x: 0, y: 0, w: 1, h: 1 }), png)).resolves.toBe('STU-101');

  await page.evaluate(() => window.plixRender.mountCard({ id: 'card-none', side: 'front', design: null }));
  expect(await page.textContent('#card-none')).toBe('No template selected');
});

test('captureNodeToPng of a known node gives a PNG of the node\'s size times the scale', async () => {
  await page.evaluate(() => {
    const node = document.createElement('div');
    node.id = 'known';
    Object.assign(node.style, { width: '123px', height: '45px', background: '#ff0000' });
    document.body.appendChild(node);
  });
  for (const scale of [1, 2, 3]) {
    const png = await page.evaluate((s) => window.plixRender.capture('#known', { scale: s, backgroundColor: '#ffffff' }), scale);
    expect(png.startsWith('data:image/png;base64,')).toBe(true);
    await expect(page.evaluate((d) => window.plixRender.size(d), png)).resolves.toEqual({ width: 123 * scale, height: 45 * scale });
  }
});

test('a photo is decoded once per source and size, scaled down only as far as that size is still covered', async () => {
  const r = await page.evaluate(() => window.plixRender.decodeAtSizes());
  expect(r.sameForSameSize).toBe(true);
  expect(r.otherForOtherSize).toBe(true);
  expect(r.photoSize).toEqual([1200, 1600]);
  expect(r.small).toEqual([240, 320]); // 3:4 kept, covering 240 × 300
  expect(r.larger).toEqual([600, 800]);
  expect(r.beyond).toEqual([1200, 1600]); // never enlarged
  expect(r.failed).toBe('rejected');
});

test('a barcode value CODE128 refuses is written to the console and draws no bars; the rest of the card is drawn', async () => {
  const seen = [];
  const listen = (m) => { if (m.type() === 'error') seen.push(m.text()); };
  page.on('console', listen);
  await page.evaluate(() => {
    const design = window.plixRender.sampleDesign(false);
    design.front.elements = design.front.elements.map((el) => (el.type === 'barcode' ? { ...el, content: 'Ω' } : el));
    return window.plixRender.mountCard({ id: 'card-refused', side: 'front', design });
  });
  page.off('console', listen);
  expect(seen.some((text) => text.startsWith('Barcode error:'))).toBe(true);
  expect(await page.locator('#card-refused [data-barcode]').count()).toBe(0);
  expect(await page.textContent('#card-refused')).toContain('STU-101');
});

test('a Devanagari name is drawn in real glyphs on the card and in its capture, in the text font and the table\'s', async () => {
  const name = 'प्रिया शर्मा';
  const errorsBefore = errors.length;
  await page.evaluate((name) => {
    const design = window.plixRender.sampleDesign(false);
    // The text's default font ("Arial, sans-serif") and the table's ("Arial", no generic family).
    design.front.elements = [
      { id: 'name', type: 'text', x: 20, y: 20, width: 310, height: 50, content: '{Name}', fontSize: 28, color: '#000000' },
      { id: 'tbl', type: 'table', x: 20, y: 100, width: 310, height: 40, fontSize: 16, rows: [{ id: 'r1', label: 'Name', value: '{Name}' }] },
    ];
    return window.plixRender.mountCard({ id: 'card-devanagari', side: 'front', design, record: { Name: name, plix_id: 'rec_hindi_0' } });
  }, name);
  await page.locator('#card-devanagari').screenshot({ path: artifactPath('render-card-devanagari.png') });
  for (const kind of ['text', 'table']) {
    const selector = `#card-devanagari [data-print-el="${kind}"]`;
    const place = await textPlace(page, name, selector);
    expect(place, kind).not.toBeNull();
    expect(place.glyph.width, kind).toBeLessThan(0.75 * place.missingGlyphsWidth);
    // The capture of the element that holds the name alone (the table's value, not its label).
    const png = await page.evaluate(([sel, text]) => {
      const holder = [...document.querySelectorAll(`${sel}, ${sel} *`)].find((node) => node.textContent === text);
      holder.dataset.nameHolder = '';
      return window.plixRender.capture(`${sel} [data-name-holder], ${sel}[data-name-holder]`, { scale: 2, backgroundColor: '#ffffff' });
    }, [selector, name]);
    keepPng(`render-card-devanagari-${kind}-capture.png`, png);
    const ink = await inkOf(page, png);
    expect(ink.inkWidth / 2, kind).toBeLessThan(0.75 * place.missingGlyphsWidth);
    expect(ink.inkWidth / 2, kind).toBeGreaterThan(0.8 * place.glyph.width);
  }
  expect(errors.slice(errorsBefore)).toEqual([]);
});
