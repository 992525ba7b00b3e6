// The designer's eraser in Chromium on the built page: strokes with the mouse over
// the card, the erased pictures read back pixel by pixel.
import fs from 'node:fs';
import jsQR from 'jsqr';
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

const CARD = { width: 400, height: 250 };
const UNDO = 'Undo / पूर्ववत करें (Ctrl+Z)';

/**
 * Opens the designer on a design made in the page by `makeDesign` (run there, so
 * that it can paint its pictures on canvases), with the eraser chosen.
 */
async function openEraser(makeDesign) {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  await page.goto(`${server.url}/index.html`);
  await page.evaluate(`(() => {
    const picture = (w, h, draw) => {
      const c = document.createElement('canvas');
      c.width = w; c.height = h;
      draw(c.getContext('2d'));
      return c.toDataURL('image/png');
    };
    const design = (${makeDesign})(picture);
    localStorage.setItem('plix_default_saved_design', JSON.stringify({
      name: 'Eraser', dimensions: ${JSON.stringify(CARD)}, orientation: 'landscape', back: { elements: [] }, ...design,
    }));
  })()`);
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.waitForSelector('.card-studio-canvas [data-el-id], .card-studio-canvas .card-bg-image-layer img');
  await page.getByTitle('Eraser Tool (Right-Click for shapes)').click();
  return { page, errors };
}

/** The screen point of a design point on the (zoomed) card. */
async function screenPoint(page, x, y) {
  const box = await page.locator('.card-studio-canvas').boundingBox();
  const zoom = box.width / CARD.width;
  return { x: box.x + x * zoom, y: box.y + y * zoom };
}

/** Presses at the first design point, moves through the others and releases; waits until the card shows the result. */
async function erase(page, ...points) {
  const screen = [];
  for (const [x, y] of points) screen.push(await screenPoint(page, x, y));
  await page.mouse.move(screen[0].x, screen[0].y);
  await page.mouse.down();
  for (const p of screen.slice(1)) await page.mouse.move(p.x, p.y, { steps: 4 });
  await page.mouse.up();
  // The stroke has ended once the card no longer carries the mark of a stroke writing its
  // pictures, nor a working canvas.
  await page.waitForFunction(() => !document.querySelector('[data-eraser-finishing], [data-eraser-preview]'));
  await nextFrames(page);
}

/** Two painted frames of the page. */
function nextFrames(page) {
  return page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
}

/** The element's picture as the card shows it: its source and RGBA pixels. */
function pictureOf(page, id) {
  return page.evaluate(async (elId) => {
    const img = document.querySelector(`.card-studio-canvas [data-el-id="${elId}"] img`);
    if (!img) return null;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    return { src: img.src, width: c.width, height: c.height, data: Array.from(ctx.getImageData(0, 0, c.width, c.height).data) };
  }, id);
}

const pixel = (pic, x, y) => pic.data.slice((y * pic.width + x) * 4, (y * pic.width + x) * 4 + 4);

function savePicture(pic, name) {
  fs.writeFileSync(artifactPath(name), Buffer.from(pic.src.split(',')[1], 'base64'));
}

const solidRed = (picture) => ({
  front: {
    bg: '#ffffff',
    elements: [{
      id: 'pic', type: 'image', x: 50, y: 50, width: 200, height: 100, rotation: 0,
      content: picture(200, 100, (ctx) => { ctx.fillStyle = '#ff0000'; ctx.fillRect(0, 0, 200, 100); }),
    }],
  },
});

test.each([
  ['the default brush leaves a soft round hole of its size', 'inner', (pic) => {
    expect(pixel(pic, 100, 50)[3]).toBe(0);
    const rim = pixel(pic, 114, 50)[3];
    expect(rim).toBeGreaterThan(30);
    expect(rim).toBeLessThan(250);
    expect(pixel(pic, 117, 50)).toEqual([255, 0, 0, 255]);
    expect(pixel(pic, 5, 5)).toEqual([255, 0, 0, 255]);
  }],
  ['"outer" keeps one soft spot of the brush\'s size', 'outer', (pic) => {
    // The soft stamp's middle keeps nearly all (its alpha falls off from the very centre).
    expect(pixel(pic, 100, 50).slice(0, 3)).toEqual([255, 0, 0]);
    expect(pixel(pic, 100, 50)[3]).toBeGreaterThan(240);
    expect(pixel(pic, 117, 50)[3]).toBe(0);
    expect(pixel(pic, 5, 5)[3]).toBe(0);
  }],
])('a click on a picture element: %s', async (_name, mode, check) => {
  const { page, errors } = await openEraser(solidRed);
  if (mode === 'outer') {
    await page.getByTitle('Eraser Tool (Right-Click for shapes)').click({ button: 'right' });
    await page.getByText('Erase Outside (Crop)').click();
  }
  await erase(page, [150, 100]);
  const pic = await pictureOf(page, 'pic');
  savePicture(pic, `eraser-click-${mode}.png`);
  expect([pic.width, pic.height]).toEqual([200, 100]);
  check(pic);
  // One history entry: one Undo brings the picture back and there is none before it.
  await page.getByTitle(UNDO).click();
  const back = await pictureOf(page, 'pic');
  expect(pixel(back, 100, 50)).toEqual([255, 0, 0, 255]);
  await expect(page.getByTitle(UNDO).isDisabled()).resolves.toBe(true);
  expect(errors).toEqual([]);
  await page.close();
});

test('on a turned, mirrored picture the brush erases where the pointer passes on screen', async () => {
  const { page, errors } = await openEraser((picture) => ({
    front: {
      bg: '#ffffff',
      elements: [{
        id: 'pic', type: 'image', x: 100, y: 50, width: 200, height: 100, rotation: 90, flipX: true,
        content: picture(200, 100, (ctx) => {
          ctx.fillStyle = '#ff0000'; ctx.fillRect(0, 0, 100, 100);
          ctx.fillStyle = '#0000ff'; ctx.fillRect(100, 0, 100, 100);
        }),
      }],
    },
  }));
  // The picture's pixel (40, 50), mirrored to (160, 50) of the box, turned a quarter
  // clockwise about the centre (200, 100): on the card at (200, 160).
  await erase(page, [200, 160], [200, 170]);
  const pic = await pictureOf(page, 'pic');
  savePicture(pic, 'eraser-turned-mirrored.png');
  expect(pixel(pic, 40, 50)[3]).toBe(0);
  expect(pixel(pic, 30, 50)[3]).toBe(0);
  expect(pixel(pic, 160, 50)).toEqual([0, 0, 255, 255]);
  expect(pixel(pic, 40, 20)).toEqual([255, 0, 0, 255]);
  expect(errors).toEqual([]);
  await page.close();
});

test('erased texts keep their wrapping and an erased QR code its modules', async () => {
  const { page, errors } = await openEraser(() => ({
    front: {
      bg: '#ffffff',
      elements: [
        {
          id: 'words', type: 'text', x: 20, y: 20, width: 120, height: 80, content: 'Alpha Bravo Charlie Delta',
          fontSize: 20, color: '#000000', fontFamily: 'DejaVu Sans', rotation: 0,
        },
        { id: 'code', type: 'qr', x: 250, y: 60, width: 120, height: 120, content: 'PLIX-4217', rotation: 0 },
        // Reached by the same click as the first text: two captures at once.
        { id: 'more', type: 'text', x: 150, y: 90, width: 90, height: 40, content: 'Echo', fontSize: 20, color: '#000000', rotation: 0 },
      ],
    },
  }));
  // Each touched at a corner outside its ink; the first click reaches two texts.
  await erase(page, [138, 98]);
  await erase(page, [380, 190]);
  const words = await pictureOf(page, 'words');
  savePicture(words, 'eraser-text.png');
  const inkRows = [];
  for (let y = 0; y < words.height; y += 1) {
    let ink = false;
    for (let x = 0; x < words.width; x += 1) if (pixel(words, x, y)[3] > 128) ink = true;
    if (ink) inkRows.push(y);
  }
  // At least three lines of 24 px: "Alpha Bravo" / "Charlie" / "Delta" on separate rows.
  expect(inkRows.some((y) => y < 24)).toBe(true);
  expect(inkRows.some((y) => y >= 26 && y < 48)).toBe(true);
  expect(inkRows.some((y) => y >= 50)).toBe(true);

  const more = await pictureOf(page, 'more');
  expect(more?.src.startsWith('data:image/png')).toBe(true);
  expect(more.data.some((v, i) => i % 4 === 3 && v > 128)).toBe(true);

  const code = await pictureOf(page, 'code');
  savePicture(code, 'eraser-qr.png');
  const onWhite = new Uint8ClampedArray(code.data.length);
  for (let i = 0; i < code.data.length; i += 4) {
    const a = code.data[i + 3] / 255;
    for (let k = 0; k < 3; k += 1) onWhite[i + k] = Math.round(code.data[i + k] * a + 255 * (1 - a));
    onWhite[i + 3] = 255;
  }
  expect(jsQR(onWhite, code.width, code.height)?.data).toBe('PLIX-4217');
  expect(errors).toEqual([]);
  await page.close();
});

/** The card as the page draws it, as RGBA pixels in design pixels (the card is shown at zoom 1 here). */
async function cardPixels(page) {
  const png = await page.locator('.card-studio-canvas').screenshot();
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    return { width: c.width, height: c.height, data: Array.from(ctx.getImageData(0, 0, c.width, c.height).data) };
  }, png.toString('base64'));
}

test('a "contain" background is erased where the brush went and does not move; one entry, undone at once', async () => {
  const { page, errors } = await openEraser((picture) => ({
    front: {
      bg: '#ffffff',
      bgSize: 'contain',
      bgImg: picture(150, 100, (ctx) => {
        const g = ctx.createLinearGradient(0, 0, 150, 100);
        g.addColorStop(0, '#1d4ed8');
        g.addColorStop(1, '#16a34a');
        ctx.fillStyle = g;
        ctx.fillRect(0, 0, 150, 100);
      }),
      elements: [],
    },
  }));
  await page.mouse.move(0, 0);
  const before = await cardPixels(page);
  expect(before.width).toBe(CARD.width);
  const src = await page.locator('.card-bg-image-layer img').getAttribute('src');
  await erase(page, [200, 125]);
  await page.mouse.move(0, 0);
  const after = await cardPixels(page);
  fs.writeFileSync(artifactPath('eraser-background.png'), await page.locator('.card-studio-canvas').screenshot());
  const near = (a, b) => a.every((v, k) => Math.abs(v - b[k]) <= 3);
  // Away from the brush nothing moved: the picture's edges and inside where they were.
  for (const [x, y] of [[30, 30], [60, 125], [340, 125], [380, 220], [200, 20], [200, 230]]) {
    expect(near(pixel(after, x, y), pixel(before, x, y)), `at ${x}, ${y}`).toBe(true);
  }
  // Under the brush the card's own white shows.
  expect(near(pixel(after, 200, 125), [255, 255, 255, 255])).toBe(true);
  const layer = page.locator('.card-bg-image-layer img');
  await expect(layer.evaluate((img) => img.style.objectFit)).resolves.toBe('fill');
  await page.getByTitle(UNDO).click();
  await expect(layer.getAttribute('src')).resolves.toBe(src);
  await expect(page.getByTitle(UNDO).isDisabled()).resolves.toBe(true);
  expect(errors).toEqual([]);
  await page.close();
});

test('an element touched at its corner keeps everything else the card showed of it', async () => {
  const { page, errors } = await openEraser(() => ({
    front: {
      bg: '#eeeeee',
      elements: [
        { id: 'round', type: 'shape', shapeType: 'rect', borderRadius: 20, x: 10, y: 10, width: 100, height: 60, color: 'linear-gradient(90deg, #ff0000, #0000ff)' },
        { id: 'heart', type: 'shape', shapeType: 'heart', x: 130, y: 10, width: 80, height: 80, color: 'radial-gradient(circle, #ffff00, #ff00ff)' },
        { id: 'photo', type: 'photo', photoShape: 'circle', x: 10, y: 110, width: 100, height: 100, content: 'PHOTO', photoBorderWidth: 4, photoBorderColor: '#ff0000' },
        { id: 'bars', type: 'barcode', x: 150, y: 120, width: 150, height: 60, content: '12345678' },
      ],
    },
  }));
  await page.mouse.move(0, 0);
  const before = await cardPixels(page);
  const corners = [[108, 68], [208, 88], [108, 208], [298, 178]];
  for (const corner of corners) await erase(page, corner);
  await page.mouse.move(0, 0);
  await nextFrames(page);
  const after = await cardPixels(page);
  fs.writeFileSync(artifactPath('eraser-corners.png'), await page.locator('.card-studio-canvas').screenshot());
  const kinds = await page.locator('.card-studio-canvas [data-el-content]').evaluateAll((nodes) => nodes.map((n) => n.getAttribute('data-el-content')));
  expect(kinds).toEqual(['image', 'image', 'image', 'image']);
  const boxes = { round: [10, 10, 100, 60], heart: [130, 10, 80, 80], photo: [10, 110, 100, 100], bars: [150, 120, 150, 60] };
  const changed = {};
  for (const [id, [bx, by, bw, bh]] of Object.entries(boxes)) {
    let count = 0;
    for (let y = by; y < by + bh; y += 1) {
      for (let x = bx; x < bx + bw; x += 1) {
        if (corners.some(([cx, cy]) => (x - cx) ** 2 + (y - cy) ** 2 <= 17 * 17)) continue;
        const a = pixel(before, x, y);
        const b = pixel(after, x, y);
        if (a.some((v, k) => Math.abs(v - b[k]) > 48)) count += 1;
      }
    }
    changed[id] = count;
  }
  // Only edge pixels smoothed a little differently may differ (a shaped photo's frame
  // outline cut again along the frame's edge changed about 120).
  for (const count of Object.values(changed)) expect(count, JSON.stringify(changed)).toBeLessThan(50);
  expect(errors).toEqual([]);
  await page.close();
});

test('a stroke over the bare card writes no history entry', async () => {
  const { page, errors } = await openEraser(solidRed);
  await erase(page, [350, 220], [380, 230]);
  await expect(page.getByTitle(UNDO).isDisabled()).resolves.toBe(true);
  const pic = await pictureOf(page, 'pic');
  expect(pic.src.startsWith('data:image/png')).toBe(true);
  expect(pixel(pic, 100, 50)).toEqual([255, 0, 0, 255]);
  expect(errors).toEqual([]);
  await page.close();
});
