// The designer's PNG export in Chromium: the image's size at the chosen scale,
// and what the capture leaves out (selection outline, grid, safe-area guide).
// A plain browser has no save dialog, so each image arrives as a download.
import fs from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { artifactPath, launchBrowser, startServer, keepOffline } from './harness.js';

let server;
let browser;

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
  await keepOffline(browser.context);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

const shape = (id, x, y, width, height, color) => ({
  id, type: 'shape', shapeType: 'rect', content: 'shape', x, y, width, height, color, rotation: 0,
});

async function openDesigner(design) {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  const errors = [];
  const messages = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('dialog', (dialog) => {
    messages.push(dialog.message());
    dialog.accept();
  });
  await page.goto(`${server.url}/index.html`);
  await page.evaluate((d) => localStorage.setItem('plix_default_saved_design', JSON.stringify(d)), design);
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.waitForSelector('.card-studio-canvas');
  return { page, errors, messages };
}

/** Runs the export with the chosen side and scale; gives the downloaded file's name and pixels. */
async function exportImage(page, sideLabel, artifact) {
  await page.getByTitle('Save Template JSON').click();
  await page.getByRole('button', { name: /Save \/ Export High-Res PNG Image/u }).click();
  await page.locator('.png-export-dialog').getByRole('button', { name: sideLabel, exact: true }).click();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('.png-export-start').click(),
  ]);
  const file = artifactPath(artifact);
  await download.saveAs(file);
  const bytes = fs.readFileSync(file).toString('base64');
  const picture = await page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    return {
      width: img.naturalWidth,
      height: img.naturalHeight,
      at: (() => {
        const out = {};
        for (const [name, x, y] of [['guide', 37, 100], ['edge', 3, 3], ['grid', 31, 200], ['middle', 486, 306],
          ['left', 6, 306], ['right', 965, 306]]) out[name] = [...ctx.getImageData(x, y, 1, 1).data];
        return out;
      })(),
    };
  }, bytes);
  return { name: download.suggestedFilename(), ...picture };
}

test('a 324 by 204 card at the default scale exports 972 by 612 without outline, grid or guide', async () => {
  const { page, errors, messages } = await openDesigner({
    name: 'Export', dimensions: { width: 324, height: 204 }, orientation: 'landscape',
    front: { elements: [shape('fill', 0, 0, 324, 204, '#0000ff')], bg: '#00ff00' },
    back: { elements: [], bg: 'linear-gradient(90deg, #ff0000, #0000ff)' },
  });
  await page.getByTitle('Grid Tool (Click for options, Right-click toggle)').click({ button: 'right' });
  await page.locator('.canvas-element-box:has([data-el-id="fill"])').click();
  await page.locator('.selected-element-border').waitFor();
  await page.screenshot({ path: artifactPath('designer-export-before.png') });

  const front = await exportImage(page, 'Current (FRONT)', 'designer-export-front.png');
  expect(front.name).toMatch(/^Card_FRONT_300DPI_\d+\.png$/u);
  expect([front.width, front.height]).toEqual([972, 612]);
  // Under the safe-area guide (12 px in), on the outline's edge and on a grid line: the shape only.
  for (const pixel of Object.values(front.at)) expect(pixel).toEqual([0, 0, 255, 255]);
  expect(messages.at(-1)).toBe(`✨ High-Quality PNG Saved Successfully! ✅\n\nSaved Path:\n${front.name}`);
  await page.locator('.selected-element-border').waitFor();
  const canvasState = await page.locator('.card-studio-canvas').evaluate((c) => ({
    transform: c.style.transform, guide: getComputedStyle(c.querySelector('.safe-area-guide')).display,
  }));
  expect(canvasState).toEqual({ transform: 'scale(1)', guide: 'block' });

  // A gradient side: the card paints its gradient, on a white ground.
  const back = await exportImage(page, 'Back Only', 'designer-export-back.png');
  expect(back.name).toMatch(/^Card_BACK_300DPI_\d+\.png$/u);
  const [lr, , lb] = back.at.left;
  const [rr, , rb] = back.at.right;
  expect(lr).toBeGreaterThan(230);
  expect(lb).toBeLessThan(25);
  expect(rr).toBeLessThan(25);
  expect(rb).toBeGreaterThan(230);
  expect(back.at.middle[3]).toBe(255);
  await page.screenshot({ path: artifactPath('designer-export-after.png') });
  expect(errors).toEqual([]);
  await page.close();
});
