// The exported PNG looks like the designer's canvas: a side holding gradient texts with an
// underline, a shadow, an outline, and more lines than its box holds, and a plain underlined
// text, is captured from the canvas (a screenshot) and exported; the export, brought to the
// screenshot's size, shows the same pixels within a small tolerance, text by text, each
// underline at the same height.
import fs from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { artifactPath, launchBrowser, startServer, keepOffline } from './harness.js';

let server;
let browser;

const GRADIENT = 'linear-gradient(90deg, #dc2626, #2563eb)';
const text = (id, y, extra) => ({
  id, type: 'text', content: 'Gradient Name', x: 20, y, width: 300, height: 44, fontSize: 30, bold: true, color: GRADIENT, ...extra,
});
const design = {
  front: {
    elements: [
      text('underline', 20, { underline: true }),
      text('shadow', 90, { textShadowEnabled: true }),
      text('outline', 160, { textStrokeEnabled: true, textStrokeWidth: 2, textStrokeColor: '#111827' }),
      text('overflow', 230, { content: 'One two three four five six seven eight', height: 40 }),
      text('plain-underline', 330, { underline: true, color: '#1e3a8a' }),
    ],
    bg: '#ffffff',
  },
};

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
  await keepOffline(browser.context);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

test('gradient texts export as the canvas shows them', async () => {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto(`${server.url}/index.html`);
  await page.evaluate((d) => localStorage.setItem('plix_default_saved_design', JSON.stringify(d)), design);
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.waitForSelector('.card-studio-canvas');
  await page.mouse.click(5, 995);
  const canvas = page.locator('.card-studio-canvas');
  const shot = await canvas.screenshot({ path: artifactPath('export-match-canvas.png') });
  const boxes = await page.evaluate(() => {
    const card = document.querySelector('.card-studio-canvas').getBoundingClientRect();
    return [...document.querySelectorAll('.canvas-element-box')].map((b) => {
      const r = b.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(b);
      const first = range.getClientRects()[0];
      return { x: r.x - card.x, y: r.y - card.y, width: r.width, height: r.height, textWidth: first ? first.width : r.width };
    });
  });

  await page.locator('[title="Save Template JSON"]').click().catch(() => {});
  await page.locator('.open-png-export').click();
  await page.locator('.png-scale-option', { hasText: '150 DPI' }).click();
  const downloaded = page.waitForEvent('download');
  await page.locator('.png-export-start').click();
  const file = await (await downloaded).path();
  const exported = fs.readFileSync(file);
  fs.writeFileSync(artifactPath('export-match-export.png'), exported);

  // Each text's box and the room below it (where lines past the box run), compared after the
  // export is drawn at the screenshot's size.
  const diffs = await page.evaluate(async ({ shot, exported, boxes }) => {
    const load = async (b64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${b64}`;
      await image.decode();
      return image;
    };
    const [a, b] = [await load(shot), await load(exported)];
    const pixels = (image) => {
      const c = document.createElement('canvas');
      c.width = a.naturalWidth;
      c.height = a.naturalHeight;
      const ctx = c.getContext('2d');
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(image, 0, 0, c.width, c.height);
      return ctx.getImageData(0, 0, c.width, c.height);
    };
    const [pa, pb] = [pixels(a), pixels(b)];
    const ink = (d, i) => Math.hypot(255 - d[i], 255 - d[i + 1], 255 - d[i + 2]) > 60;
    const dark = (d, i) => Math.max(d[i], d[i + 1], d[i + 2]) < 70;
    return boxes.map((box) => {
      // In each image: the inked pixels, the dark ones among them, those below the box (lines
      // that run past it), and the rows inked across most of the text's width (an underline)
      // with where they lie.
      const seen = [pa, pb].map(() => ({ ink: 0, dark: 0, below: 0, lines: 0, lineRows: [] }));
      const bottom = Math.round(box.y + box.height);
      for (let y = Math.round(box.y); y < Math.min(pa.height, bottom + 20); y += 1) {
        const run = [0, 0];
        for (let x = Math.round(box.x); x < Math.min(pa.width, Math.round(box.x + box.width)); x += 1) {
          const i = (y * pa.width + x) * 4;
          [pa, pb].forEach((p, k) => {
            if (!ink(p.data, i)) return;
            seen[k].ink += 1;
            run[k] += 1;
            if (dark(p.data, i)) seen[k].dark += 1;
            if (y >= bottom) seen[k].below += 1;
          });
        }
        run.forEach((count, k) => {
          if (count <= 0.6 * box.textWidth) return;
          seen[k].lines += 1;
          seen[k].lineRows.push(y);
        });
      }
      return seen.map((v) => ({ ...v, darkShare: v.dark / Math.max(1, v.ink) }));
    });
  }, { shot: shot.toString('base64'), exported: exported.toString('base64'), boxes });
  const [underline, shadow, outline, overflow, plainUnderline] = diffs.map(([canvasLook, exportLook], i) => {
    const name = design.front.elements[i].id;
    // As much drawn, as dark, in both.
    expect(exportLook.ink / canvasLook.ink, `${name}: ink`).toBeGreaterThan(0.8);
    expect(exportLook.ink / canvasLook.ink, `${name}: ink`).toBeLessThan(1.25);
    expect(Math.abs(exportLook.darkShare - canvasLook.darkShare), `${name}: dark share`).toBeLessThan(0.12);
    return [canvasLook, exportLook];
  });
  // An underline in both, as far below the letters and as thick (a gradient one and a plain one).
  const middle = (rows) => rows.reduce((sum, y) => sum + y, 0) / rows.length;
  for (const [name, looks] of [['gradient', underline], ['plain', plainUnderline]]) {
    for (const look of looks) expect(look.lines, `${name}: an underline in both`).toBeGreaterThan(0);
    const [canvasRows, exportRows] = looks.map((look) => look.lineRows);
    const rows = `${name}: underline rows ${canvasRows} / ${exportRows}`;
    expect(Math.abs(middle(exportRows) - middle(canvasRows)), rows).toBeLessThanOrEqual(1.5);
    expect(Math.abs(exportRows.length - canvasRows.length), rows).toBeLessThanOrEqual(1);
  }
  // The shadow lies beneath gradient letters: they are not darkened.
  expect(shadow[0].darkShare, 'shadowed letters').toBeLessThan(0.35);
  expect(outline[0].darkShare, 'outlined letters keep their fill').toBeLessThan(0.6);
  for (const look of overflow) expect(look.below, 'lines past the box').toBeGreaterThan(400);
  await page.close();
});
