// The designer's right-hand panels in Chromium: the three panels as drawn, and
// a background placement edit reaching the laid-out card.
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

// The background picture: only its presence matters to the panel.
const RED_PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAAEAQMAAACTPww9AAAAA1BMVEX/AAAZ4gk3AAAAC0lEQVR4AWMAAgQAABAAAWNtkaIAAAAASUVORK5CYII=';

const design = {
  front: {
    elements: [
      { id: 'title', type: 'text', content: 'Staff Card', x: 20, y: 20, width: 200, height: 30, fontSize: 18 },
      { id: 'info', type: 'table', x: 20, y: 80, width: 300, height: 120, rows: [{ id: 'r1', label: 'Name', value: '{Name}' }] },
      { id: 'star', type: 'shape', shapeType: 'star', x: 200, y: 250, width: 60, height: 60, color: '#f59e0b' },
    ],
    bgImg: RED_PNG,
    bgSize: 'custom',
  },
};

async function openDesigner() {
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

test('the three panels: layers select, the properties follow, the background steppers write', async () => {
  const { page, errors } = await openDesigner();
  const layers = page.locator('.layers-panel');
  await expect.poll(() => layers.locator('.layer-name').allTextContents()).toEqual(['SHAPE (star)', 'Info Grid Table', 'Staff Card']);
  await layers.locator('[data-layer-id="title"] .layer-label').click();
  await page.locator('.properties-panel [data-section="placeholders"]').waitFor();
  await page.locator('.properties-panel').screenshot({ path: artifactPath('designer-properties-panel.png') });
  await layers.screenshot({ path: artifactPath('designer-layers-panel.png') });

  const scale = page.locator('.canvas-settings .bg-custom-box [data-field="bgScale"] input');
  await scale.fill('150');
  await expect.poll(() => scale.inputValue()).toBe('150');
  await page.locator('.canvas-settings .bg-custom-box [data-field="bgScale"] .bg-step-btn').last().click();
  await expect.poll(() => scale.inputValue()).toBe('151');
  await page.locator('.canvas-settings').screenshot({ path: artifactPath('designer-background-panel.png') });

  await layers.locator('[data-layer-id="info"] .layer-label').click();
  await page.locator('.properties-panel .table-row-editor').waitFor();
  const label = page.locator('.properties-panel [data-row-field="label"]').first();
  await label.click();
  await label.press('End');
  await label.press('Backspace');
  await label.press('Delete');
  expect(await label.inputValue()).toBe('Nam');
  expect(await layers.locator('.layer-row').count()).toBe(3);
  expect(errors).toEqual([]);
  await page.close();
});

// A 4 x 2 picture: opaque red, green, white and black above; half-transparent blue, a nearly
// transparent grey, and two fully transparent pixels (one of them holding a colour) below.
const PICTURE_PIXELS = [
  [255, 0, 0, 255], [0, 255, 0, 255], [255, 255, 255, 255], [0, 0, 0, 255],
  [0, 0, 255, 128], [128, 128, 128, 10], [0, 0, 0, 0], [255, 0, 0, 0],
];

/** The RGBA pixels of a picture (a data URL), read in the page. */
function pixelsOf(page, src) {
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const { data } = ctx.getImageData(0, 0, canvas.width, canvas.height);
    const out = [];
    for (let i = 0; i < data.length; i += 4) out.push(Array.from(data.subarray(i, i + 4)));
    return out;
  }, src);
}

/** Each pixel: transparency as before; every one that shows takes `rgb` (half-transparent ones within rounding). */
function expectTinted(pixels, rgb) {
  expect(pixels).toHaveLength(PICTURE_PIXELS.length);
  pixels.forEach((pixel, i) => {
    const [, , , alpha] = PICTURE_PIXELS[i];
    expect(pixel[3], `alpha of pixel ${i}`).toBe(alpha);
    if (alpha === 0) return;
    // A colour kept with little opacity is rounded through the canvas's premultiplied store.
    const slack = alpha === 255 ? 0 : Math.ceil(255 / alpha);
    pixel.slice(0, 3).forEach((channel, c) => {
      expect(Math.abs(channel - rgb[c]), `channel ${c} of pixel ${i}: ${pixel}`).toBeLessThanOrEqual(slack);
    });
  });
}

test('recolouring a picture: every pixel that shows takes the colour, transparency kept; a gradient gives its first colour', async () => {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  await page.goto(`${server.url}/index.html`);
  const picture = await page.evaluate((pixels) => {
    const canvas = document.createElement('canvas');
    canvas.width = 4;
    canvas.height = 2;
    const image = canvas.getContext('2d').createImageData(4, 2);
    image.data.set(pixels.flat());
    canvas.getContext('2d').putImageData(image, 0, 0);
    return canvas.toDataURL('image/png');
  }, PICTURE_PIXELS);
  // The picture as stored holds exactly the pixels above (transparent ones keep no colour).
  expect((await pixelsOf(page, picture)).filter((p) => p[3] === 255)).toEqual(PICTURE_PIXELS.filter((p) => p[3] === 255));
  await page.evaluate((d) => localStorage.setItem('plix_default_saved_design', JSON.stringify(d)), {
    front: { elements: [{ id: 'pic', type: 'image', content: picture, x: 40, y: 40, width: 160, height: 80, color: '#3b82f6' }] },
  });
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.locator('.layers-panel [data-layer-id="pic"] .layer-label').click();
  const colorSection = page.locator('.properties-panel [data-section="color"]');
  await colorSection.waitFor();
  const shown = () => page.locator('.card-studio-canvas [data-el-id="pic"] img').getAttribute('src');

  await colorSection.locator('input[type="color"]').first().fill('#3366cc');
  await expect.poll(shown).not.toBe(picture);
  expectTinted(await pixelsOf(page, await shown()), [0x33, 0x66, 0xcc]);

  const tintedOnce = await shown();
  await colorSection.getByRole('button', { name: 'Gradient ✨' }).click();
  await colorSection.getByRole('button', { name: 'Sunset' }).click();
  await expect.poll(async () => {
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('plix_default_saved_design')));
    return stored?.front?.elements?.[0]?.color;
  }, { timeout: 600000 }).toBe('linear-gradient(135deg, #f43f5e, #fb923c)');
  await expect.poll(shown).not.toBe(tintedOnce);
  expectTinted(await pixelsOf(page, await shown()), [0xf4, 0x3f, 0x5e]);
  await page.locator('.card-studio-canvas').screenshot({ path: artifactPath('designer-recoloured-picture.png') });
  expect(errors).toEqual([]);
  await page.close();
});
