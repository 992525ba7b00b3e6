// The card designer in Chromium: what jsdom cannot show — snapping drags and
// resizes on the laid-out canvas at two zooms, and the pixels of a layer merge.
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

/** Opens the designer on a design stored as the project's current design. */
async function openDesigner(design) {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  await page.goto(`${server.url}/index.html`);
  await page.evaluate((d) => localStorage.setItem('plix_default_saved_design', JSON.stringify(d)), design);
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.waitForSelector('.card-studio-canvas');
  return { page, errors };
}

const boxOf = (page, id) => page.locator(`.canvas-element-box:has([data-el-id="${id}"])`);

/** The element's stored position and size as its box shows them (design pixels). */
async function placed(page, id) {
  return boxOf(page, id).evaluate((box) => {
    const m = /translate\((-?[\d.]+)px,\s*(-?[\d.]+)px\)/u.exec(box.style.transform);
    return { x: Number(m[1]), y: Number(m[2]), width: parseFloat(box.style.width), height: parseFloat(box.style.height) };
  });
}

async function setGrid(page, { size, snap }) {
  await page.getByTitle('Grid Tool (Click for options, Right-click toggle)').click();
  const menu = page.locator('.grid-context-menu');
  await menu.getByRole('button', { name: `${size}px`, exact: true }).click();
  if (snap) await menu.locator('span', { hasText: 'Snap to Grid' }).locator('xpath=following-sibling::button').click();
  await menu.getByTitle('Close').click();
}

async function dragBy(page, locator, dx, dy) {
  const b = await locator.boundingBox();
  const x = b.x + b.width / 2;
  const y = b.y + b.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 4 });
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  await page.mouse.up();
}

test('on a 20 px grid a drag moves in whole cells at zoom 1 and 2, and a corner resize rounds to cells', async () => {
  const { page, errors } = await openDesigner({
    name: 'Snap', dimensions: { width: 300, height: 240 }, orientation: 'landscape',
    front: { elements: [shape('box', 40, 40, 100, 60, '#10b981')] }, back: { elements: [] },
  });
  await boxOf(page, 'box').click();
  await setGrid(page, { size: 20, snap: true });
  await expect(page.locator('.zoom-bar').textContent()).resolves.toContain('Grid (Snap)');

  await dragBy(page, boxOf(page, 'box'), 27, 0);
  expect(await placed(page, 'box')).toMatchObject({ x: 60, y: 40 });

  const handle = boxOf(page, 'box').locator('.handle-br');
  const h = await handle.boundingBox();
  await page.mouse.move(h.x + h.width / 2, h.y + h.height / 2);
  await page.mouse.down();
  await page.mouse.move(h.x + h.width / 2 + 33, h.y + h.height / 2 + 9, { steps: 5 });
  await page.mouse.up();
  expect(await placed(page, 'box')).toMatchObject({ x: 60, y: 40, width: 140, height: 60 });

  for (let i = 0; i < 10; i += 1) await page.getByTitle('Zoom In').click();
  await expect(page.locator('.zoom-value').textContent()).resolves.toBe('200%');
  // 54 screen pixels at zoom 2 are 27 design pixels: one cell.
  await dragBy(page, boxOf(page, 'box'), 54, 90);
  expect(await placed(page, 'box')).toMatchObject({ x: 80, y: 80 });
  const corner = await boxOf(page, 'box').locator('.handle-br').boundingBox();
  await page.mouse.move(corner.x + corner.width / 2, corner.y + corner.height / 2);
  await page.mouse.down();
  // 26 design pixels wider and 12 taller: 160 by 80 after rounding to cells.
  await page.mouse.move(corner.x + corner.width / 2 + 52, corner.y + corner.height / 2 + 24, { steps: 5 });
  await page.mouse.up();
  expect(await placed(page, 'box')).toEqual({ x: 80, y: 80, width: 160, height: 80 });
  await page.screenshot({ path: artifactPath('designer-snap-zoom2.png') });

  // Locked: the handles still show, but neither they nor a drag change the box.
  await page.locator('.selection-group').getByTitle('Lock Layer').click();
  const lockedCorner = await boxOf(page, 'box').locator('.handle-br').boundingBox();
  await page.mouse.move(lockedCorner.x + 2, lockedCorner.y + 2);
  await page.mouse.down();
  await page.mouse.move(lockedCorner.x + 80, lockedCorner.y + 80, { steps: 5 });
  await page.mouse.up();
  await dragBy(page, boxOf(page, 'box'), 60, 60);
  expect(await placed(page, 'box')).toEqual({ x: 80, y: 80, width: 160, height: 80 });
  expect(errors).toEqual([]);
  await page.close();
});

test('merging two elements gives a picture of the merge box at twice the size, on a clear ground', async () => {
  const { page, errors } = await openDesigner({
    name: 'Merge', dimensions: { width: 300, height: 240 }, orientation: 'landscape',
    front: {
      elements: [shape('a', 10, 10, 50, 40, '#00ff00'), shape('b', 60, 80, 30, 30, '#0000ff'),
        shape('c', 150, 10, 40, 40, '#000000')],
      bg: '#ff0000',
    },
    back: { elements: [] },
  });
  await page.getByTitle('Grid Tool (Click for options, Right-click toggle)').click({ button: 'right' });
  await boxOf(page, 'a').click();
  await boxOf(page, 'b').click({ modifiers: ['Control'] });
  await expect(page.locator('.selection-group').getByTitle('Merge Selected Layers (Ctrl+M)').textContent()).resolves.toBe('Merge (2)');
  await page.screenshot({ path: artifactPath('designer-before-merge.png') });
  await page.locator('.selection-group').getByTitle('Merge Selected Layers (Ctrl+M)').click();
  const merged = page.locator('.studio-el-container[data-el-id^="merged_"] img');
  await merged.waitFor();

  const result = await merged.evaluate(async (img) => {
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const at = (x, y) => [...ctx.getImageData(x, y, 1, 1).data];
    // Design points inside the merge box (left 9, top 9) as picture pixels at scale 2.
    const px = (x, y) => at(Math.round((x - 9) * 2), Math.round((y - 9) * 2));
    return {
      width: img.naturalWidth,
      height: img.naturalHeight,
      clear: px(85, 35),
      clearNearBorder: px(9.5, 30),
      green: px(30, 30),
      underGuide: [12, 20, 30, 45].map((y) => px(12.2, y)),
      blue: px(75, 95),
      gridLineOverGreen: px(40.2, 30),
    };
  });
  expect(result).toMatchObject({ width: 164, height: 204 });
  expect(result.clear[3]).toBe(0);
  expect(result.clearNearBorder[3]).toBe(0);
  expect(result.green).toEqual([0, 255, 0, 255]);
  expect(result.blue).toEqual([0, 0, 255, 255]);
  for (const pixel of result.underGuide) expect(pixel).toEqual([0, 255, 0, 255]);
  expect(result.gridLineOverGreen).toEqual([0, 255, 0, 255]);

  // The merged picture took the lower element's place; the third element and the canvas are as before.
  const ids = await page.locator('.card-studio-canvas [data-el-id]').evaluateAll((n) => n.map((e) => e.dataset.elId));
  expect(ids).toHaveLength(2);
  expect(ids[0]).toMatch(/^merged_\d+_[0-9a-z]{5}$/u);
  expect(ids[1]).toBe('c');
  expect(await placed(page, ids[0])).toEqual({ x: 9, y: 9, width: 82, height: 102 });
  const canvasState = await page.locator('.card-studio-canvas').evaluate((c) => ({
    transform: c.style.transform, background: getComputedStyle(c).backgroundColor,
    grid: getComputedStyle(c.querySelector('.canvas-grid-overlay')).display,
    guide: getComputedStyle(c.querySelector('.safe-area-guide')).display,
  }));
  expect(canvasState).toEqual({ transform: 'scale(1)', background: 'rgb(255, 0, 0)', grid: 'block', guide: 'block' });
  await expect(page.locator('.selection-group').getByTitle('Merge Selected Layers (Ctrl+M)').isDisabled()).resolves.toBe(false);
  await page.screenshot({ path: artifactPath('designer-after-merge.png') });
  expect(errors).toEqual([]);
  await page.close();
});

test('the designer page: toolbars, toolbox, canvas and pop-ups', async () => {
  const { page, errors } = await openDesigner({ name: 'Page', front: { elements: [] } });
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.getByTitle('Add Shape (आकृतियाँ)').click();
  await page.waitForSelector('.shape-pick-list');
  await page.screenshot({ path: artifactPath('designer-page.png') });
  await page.locator('.context-menu-item', { hasText: 'Star Shape' }).click();
  await expect(page.locator('.card-studio-canvas [data-el-id]').count()).resolves.toBe(1);
  await page.screenshot({ path: artifactPath('designer-page-shape.png') });
  expect(errors).toEqual([]);
  await page.close();
});
