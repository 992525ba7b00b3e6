// Drop-down lists and list boxes in Chromium read as a user sees them: their text stands out
// from the box it is drawn on (WCAG contrast of 4.5 or more, measured on the screenshot), and
// the rows a list opens have readable colours of their own.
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

const luminance = ([r, g, b]) => {
  const lin = (c) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
};
const contrast = (a, b) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};

/**
 * What a control looks like on screen: the colour most of its box is painted in, its text
 * colour, and how many pixels are drawn near that text colour (the glyphs). `rowSelector`
 * narrows the box to one row of a list box.
 */
async function looks(page, selector, file) {
  const control = page.locator(selector);
  await control.scrollIntoViewIfNeeded();
  const png = await control.screenshot({ path: artifactPath(file) });
  const textColor = await control.evaluate((node) => {
    const chosen = node.size > 1 ? node.options[node.selectedIndex] : node;
    return getComputedStyle(chosen).color.match(/[\d.]+/g).slice(0, 3).map(Number);
  });
  return page.evaluate(async ({ dataUrl, textColor }) => {
    const image = new Image();
    image.src = dataUrl;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const { data } = ctx.getImageData(0, 0, canvas.width, canvas.height);
    const counts = new Map();
    let glyphs = 0;
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      counts.set(key, (counts.get(key) ?? 0) + 1);
      if (Math.hypot(data[i] - textColor[0], data[i + 1] - textColor[1], data[i + 2] - textColor[2]) < 60) glyphs += 1;
    }
    const top = [...counts].sort((a, b) => b[1] - a[1])[0][0];
    return { box: [top >> 16, (top >> 8) & 255, top & 255], textColor, glyphs };
  }, { dataUrl: `data:image/png;base64,${png.toString('base64')}`, textColor });
}

/** The colours of every row a list opens, and their contrast. */
function rowColours(page, selector) {
  return page.locator(selector).evaluate((node) => [...node.querySelectorAll('option, optgroup')].map((row) => {
    const style = getComputedStyle(row);
    const rgb = (text) => text.match(/[\d.]+/g).slice(0, 3).map(Number);
    return { text: row.label || row.textContent, color: rgb(style.color), background: rgb(style.backgroundColor) };
  }));
}

function expectReadable(look, rows, name) {
  expect(contrast(look.box, look.textColor), `${name}: text ${look.textColor} on ${look.box}`).toBeGreaterThanOrEqual(4.5);
  expect(look.glyphs, `${name}: no text drawn`).toBeGreaterThan(20);
  for (const row of rows) {
    expect(contrast(row.color, row.background), `${name} row "${row.text}"`).toBeGreaterThanOrEqual(4.5);
  }
}

test('the designer\'s font list and "Photo Shape" list are readable', async () => {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto(`${server.url}/index.html`);
  const design = {
    front: {
      elements: [
        { id: 'name', type: 'text', content: 'Asha Rao', x: 20, y: 20, width: 200, height: 30, fontSize: 18, fontFamily: 'Arial' },
        { id: 'photo', type: 'photo', content: 'PHOTO', x: 20, y: 80, width: 100, height: 120, photoShape: 'circle' },
      ],
    },
  };
  await page.evaluate((d) => localStorage.setItem('plix_default_saved_design', JSON.stringify(d)), design);
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.waitForSelector('.card-studio-canvas');

  await page.locator('.layers-panel [data-layer-id="name"] .layer-label').click();
  const fonts = '.properties-panel .font-family-list';
  await page.waitForSelector(fonts);
  expectReadable(await looks(page, fonts, 'readable-font-list.png'), await rowColours(page, fonts), 'font list');

  await page.locator('.layers-panel [data-layer-id="photo"] .layer-label').click();
  const shape = '.properties-panel select[aria-label="Photo Shape"]';
  await page.waitForSelector(shape);
  expectReadable(await looks(page, shape, 'readable-photo-shape.png'), await rowColours(page, shape), 'Photo Shape');
  await page.close();
});

test('the generator\'s template chooser shows the chosen template readably', async () => {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(`${server.url}/index.html`);
  const saved = [{ name: 'Staff Card', fileName: 'browser_Staff Card_1.plixdesign', front: { elements: [] }, back: { elements: [] } }];
  await page.evaluate((list) => localStorage.setItem('plix_browser_saved_templates', JSON.stringify(list)), saved);
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Bulk Generate' }).first().click();
  const chooser = '.template-chooser .template-list-row select';
  await page.waitForSelector(`${chooser} option[value="browser_Staff Card_1.plixdesign"]`, { state: 'attached' });
  await page.selectOption(chooser, 'browser_Staff Card_1.plixdesign');
  expectReadable(await looks(page, chooser, 'readable-template-chooser.png'), await rowColours(page, chooser), 'template chooser');
  await page.close();
});
