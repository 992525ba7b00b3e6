// The printed sheets in Chromium: each layout's sheets printed to PDF with the jobs' page style
// on the layout's paper, then measured: page count and size (pdfinfo), and where each plain test
// card lies on the rastered pages (pdftoppm), against the sheet geometry, within 0.5 mm.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { artifactPath, launchBrowser, startServer } from './harness.js';
import { buildPrintFixture } from './printFixtureBuild.js';

const DPI = 150;
const PX_PER_MM = DPI / 25.4;
const TOLERANCE_MM = 0.5;

let server;
let browser;
let page;
const errors = [];

beforeAll(async () => {
  const root = await buildPrintFixture();
  server = await startServer(root);
  browser = await launchBrowser();
  page = await browser.context.newPage({ viewport: { width: 1000, height: 720 } });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => !!window.plixPrint);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function mount(options) {
  await page.emulateMedia({ media: 'screen' });
  await page.evaluate((o) => {
    const { plainCardRecords, liveDesign } = window.plixPrint;
    const landscape = o.orientation === 'landscape';
    const records = o.live
      ? Array.from({ length: o.count }, (_, i) => ({ Name: `Person ${i}`, plix_id: `rec_x_${i}` }))
      : plainCardRecords(o.count, landscape);
    // Plain cards on white faces: only the cards' own colours are on the sheet.
    const plain = { orientation: o.orientation, front: { bg: '#ffffff', elements: [] }, back: { bg: '#ffffff', elements: [] } };
    window.plixPrint.mount({
      ...o.mount, records, design: o.live ? liveDesign(landscape) : plain, detectedOrientation: o.orientation,
    });
  }, options);
  await page.waitForFunction((n) => window.plixPrint.state()?.recordCount === n, options.count);
  await page.waitForFunction(() => [...document.images].every((img) => img.complete));
  return page.evaluate(() => window.plixPrint.state());
}

/** Reads a binary PPM (P6) file: width, height and RGB bytes. */
function readPpm(file) {
  const data = fs.readFileSync(file);
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(data[at]))) at += 1;
    let text = '';
    while (!/\s/.test(String.fromCharCode(data[at]))) text += String.fromCharCode(data[at++]);
    fields.push(text);
  }
  return { width: Number(fields[1]), height: Number(fields[2]), rgb: data.subarray(at + 1) };
}

/** Prints the page to PDF and answers its page count, page size in points and rastered pages. */
async function printToPdf(name) {
  await page.emulateMedia({ media: 'print' });
  const pdf = artifactPath(`${name}.pdf`);
  await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  const pages = Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
  const [, w, h] = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(info);
  const prefix = artifactPath(`${name}-page`);
  for (const old of fs.readdirSync(path.dirname(prefix)).filter((f) => f.startsWith(`${name}-page`))) {
    fs.rmSync(path.join(path.dirname(prefix), old));
  }
  execFileSync('pdftoppm', ['-r', String(DPI), pdf, prefix]);
  const rasters = fs.readdirSync(path.dirname(prefix)).filter((f) => f.startsWith(`${name}-page`) && f.endsWith('.ppm')).sort()
    .map((f) => readPpm(path.join(path.dirname(prefix), f)));
  return { pages, widthPt: Number(w), heightPt: Number(h), rasters };
}

function hslToRgb(h, s, l) {
  const k = (n) => (n + h / 30) % 12;
  const a = s * Math.min(l, 1 - l);
  const f = (n) => l - a * Math.max(-1, Math.min(k(n) - 3, Math.min(9 - k(n), 1)));
  return [f(0), f(8), f(4)].map((v) => Math.round(v * 255));
}
const colours = (i) => [hslToRgb((i * 33) % 360, 1, 0.5), hslToRgb((i * 33) % 360, 1, 0.25)];

/** Within a window (mm), the box and the centres of the pixels of a card's light and dark halves. */
function findCard(raster, [light, dark], win) {
  const close = (p, c) => Math.abs(raster.rgb[p] - c[0]) < 40 && Math.abs(raster.rgb[p + 1] - c[1]) < 40 && Math.abs(raster.rgb[p + 2] - c[2]) < 40;
  const box = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
  const centre = { light: [0, 0, 0], dark: [0, 0, 0] };
  const x0 = Math.max(0, Math.floor(win.left * PX_PER_MM));
  const x1 = Math.min(raster.width, Math.ceil(win.right * PX_PER_MM));
  const y0 = Math.max(0, Math.floor(win.top * PX_PER_MM));
  const y1 = Math.min(raster.height, Math.ceil(win.bottom * PX_PER_MM));
  for (let y = y0; y < y1; y += 1) {
    for (let x = x0; x < x1; x += 1) {
      const p = (y * raster.width + x) * 3;
      const half = close(p, light) ? 'light' : close(p, dark) ? 'dark' : null;
      if (!half) continue;
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x + 1);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y + 1);
      centre[half][0] += x;
      centre[half][1] += y;
      centre[half][2] += 1;
    }
  }
  const mm = (v) => v / PX_PER_MM;
  const mid = ([x, y, n]) => (n ? [mm(x / n), mm(y / n)] : null);
  return {
    left: mm(box.left), top: mm(box.top), right: mm(box.right), bottom: mm(box.bottom),
    light: mid(centre.light), dark: mid(centre.dark),
  };
}

/** Where the geometry puts slot `slot` of a page side, in mm from the page's top-left corner. */
function expectedSlot(g, tuning, side, slot) {
  const back = side === 'back';
  const pick = (own, front) => (back && own !== '' && own !== undefined ? Number(own) : Number(front));
  const top = pick(tuning.marginTopBack, tuning.marginTop);
  const left = pick(tuning.marginLeftBack, tuning.marginLeft);
  if (g.singleCard) {
    const x = (g.pageWidth - g.slotWidth + Math.max(0, left)) / 2;
    const y = (g.pageHeight - g.slotHeight + Math.max(0, top)) / 2;
    return { left: x, top: y, right: x + g.slotWidth, bottom: y + g.slotHeight };
  }
  const x = (g.pageWidth - g.gridWidth + left) / 2 + (slot % 2) * (g.slotWidth + g.gapX);
  const y = Math.max(0, g.topOffset + top) + Math.floor(slot / 2) * (g.slotHeight + g.gapY);
  return { left: x, top: y, right: x + g.slotWidth, bottom: y + g.slotHeight };
}

/** The direction the card image's top half faces on the sheet: 0 up, 90 right, 180 down, 270 left. */
function facing(found) {
  const dx = found.light[0] - found.dark[0];
  const dy = found.light[1] - found.dark[1];
  if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? 90 : 270;
  return dy < 0 ? 0 : 180;
}

const PAPER_PT = { A4: [595.28, 841.89] };
const mmToPt = (v) => (v * 72) / 25.4;

describe('printed sheets', () => {
  test.each([
    ['a4-grid, defaults, 11 portrait cards', { layout: 'a4-grid' }, 'portrait', 11],
    ['a4-grid, margins, back margins, extra margins, no flip', {
      layout: 'a4-grid',
      tuning: { marginTop: 4, marginLeft: 6, marginTopBack: 2, marginLeftBack: -3, cardMarginX: 1, cardMarginY: 1.5, flipBack: false },
    }, 'portrait', 9],
    ['layout-4x6, 3 portrait cards', { layout: 'layout-4x6' }, 'portrait', 3],
    ['a4-4x6-card, 5 landscape cards, front margins on both sides', { layout: 'a4-4x6-card', tuning: { marginTop: 3, marginLeft: 4 } }, 'landscape', 5],
    ['pvc-direct, 2 portrait cards, extra margins', { layout: 'pvc-direct', tuning: { cardMarginX: 1, cardMarginY: 1 } }, 'portrait', 2],
    ['paper-4x6-1card, a landscape card, margins', { layout: 'paper-4x6-1card', tuning: { marginTop: 6, marginLeft: 8 } }, 'landscape', 1],
  ])('%s', async (name, mountOptions, orientation, count) => {
    const slug = name.split(',').slice(0, 2).join('').replace(/[^a-z0-9]+/gi, '-');
    for (const side of ['front', 'back']) {
      const { geometry: g, tuning } = await mount({ mount: { ...mountOptions, side, show: 'sheet' }, orientation, count });
      const pdf = await printToPdf(`print-${slug}-${side}`);
      expect(pdf.pages, `${side} page count`).toBe(g.pageCount);
      const [wPt, hPt] = g.pageSize === 'A4 portrait' ? PAPER_PT.A4 : [mmToPt(g.pageWidth), mmToPt(g.pageHeight)];
      expect(Math.abs(pdf.widthPt - wPt), 'paper width').toBeLessThan(1);
      expect(Math.abs(pdf.heightPt - hPt), 'paper height').toBeLessThan(1);
      const turn = (tuning.rotation === 90 ? 90 : 0) + (side === 'back' && tuning.flipBack ? 180 : 0);
      for (let record = 0; record < count; record += 1) {
        const onPage = Math.floor(record / g.slotsPerPage);
        const k = record % g.slotsPerPage;
        // On the back of a multi-card layout each row's two cards change places.
        const slot = side === 'back' && !g.singleCard ? k ^ 1 : k;
        const want = expectedSlot(g, tuning, side, slot);
        const win = { left: want.left - 3, top: want.top - 3, right: want.right + 3, bottom: want.bottom + 3 };
        const found = findCard(pdf.rasters[onPage], colours(record), win);
        for (const edge of ['left', 'top', 'right', 'bottom']) {
          expect(Math.abs(found[edge] - want[edge]), `${side} record ${record} slot ${slot} ${edge}: found ${JSON.stringify(found)} want ${JSON.stringify(want)}`)
            .toBeLessThanOrEqual(TOLERANCE_MM);
        }
        expect(facing(found), `${side} record ${record} turned`).toBe(turn);
      }
    }
  });
});

describe('previews', () => {
  test('empty slots read "Slot n"; pages below the fold wait at "Page Loading..." until scrolled near', async () => {
    await mount({ mount: { layout: 'a4-grid', side: 'front', show: 'previews', jobStyle: false }, orientation: 'portrait', count: 11 });
    const frames = page.locator('[data-preview-frame]');
    await expect(frames.count()).resolves.toBe(2);
    await expect(frames.nth(0).textContent()).resolves.not.toContain('Page Loading...');
    await expect(frames.nth(1).textContent()).resolves.toBe('Page Loading...');
    await frames.nth(1).scrollIntoViewIfNeeded();
    await page.waitForFunction(() => !document.querySelectorAll('[data-preview-frame]')[1].textContent.includes('Page Loading'));
    const slots = await frames.nth(1).locator('.card-mockup').allTextContents();
    expect(slots).toEqual(['Slot 2', 'Slot 3', 'Slot 4', 'Slot 5', 'Slot 6', 'Slot 7', 'Slot 8', 'Slot 9', 'Slot 10']);
    await page.screenshot({ path: artifactPath('print-preview-front.png'), fullPage: true });

    await mount({ mount: { layout: 'a4-grid', side: 'back', show: 'previews', jobStyle: false }, orientation: 'portrait', count: 11 });
    await page.locator('[data-preview-frame]').nth(1).scrollIntoViewIfNeeded();
    await page.waitForFunction(() => !document.querySelectorAll('[data-preview-frame]')[1].textContent.includes('Page Loading'));
    const backSlots = await page.locator('[data-preview-frame]').nth(1).locator('[data-slot]').evaluateAll(
      (nodes) => nodes.map((n) => (n.querySelector('.card-mockup') ? n.textContent : 'card')),
    );
    expect(backSlots.slice(0, 3)).toEqual(['Slot 1', 'card', 'Slot 3']);
  });

  test('slot badges show on the preview and never print', async () => {
    const badgeGreen = (raster) => {
      let n = 0;
      for (let p = 0; p < raster.rgb.length; p += 3) {
        const [r, g, b] = [raster.rgb[p], raster.rgb[p + 1], raster.rgb[p + 2]];
        if (r < 60 && g > 120 && b > 80 && b < 190 && g - b > 40) n += 1;
      }
      return n;
    };
    const preview = (jobStyle) => ({ mount: { layout: 'pvc-direct', side: 'front', show: 'previews', jobStyle }, orientation: 'portrait', count: 1, live: true });
    // Printed without the jobs' page style the badge's green shows, so the raster can see it…
    await mount(preview(false));
    await expect(page.locator('.slot-number-badge').first().textContent()).resolves.toBe('#1FRONT');
    expect(badgeGreen((await printToPdf('print-badge-unstyled')).rasters[0])).toBeGreaterThan(20);
    // …and with it, as every job prints, the badge is gone.
    await mount(preview(true));
    await expect(page.locator('.slot-number-badge').count()).resolves.toBe(1);
    expect(badgeGreen((await printToPdf('print-badge')).rasters[0])).toBe(0);
  });

  test('no page errors', () => {
    expect(errors).toEqual([]);
  });
});
