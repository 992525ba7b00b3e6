// What a user must see in the designer, in Chromium at 1,600 px wide: toolbox icons while active
// or hovered, the selected box's corner handles, the whole eraser bar beside the zoom bar,
// layer names, and no text highlight left after a drag across the canvas. Each check looks at
// the pixels (or boxes) that show it; screenshots are kept in build/artifacts/.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { artifactPath, launchBrowser, startServer, keepOffline } from './harness.js';

let server;
let browser;
let page;

const design = {
  front: {
    elements: [
      { id: 'title', type: 'text', content: 'Staff Card', x: 20, y: 20, width: 200, height: 30, fontSize: 18 },
      { id: 'dept', type: 'text', content: 'Department of Physics', x: 20, y: 70, width: 240, height: 30, fontSize: 14 },
      { id: 'star', type: 'shape', shapeType: 'star', x: 120, y: 250, width: 60, height: 60, color: '#f59e0b' },
    ],
    // A dark card: a handle's white square shows against it, and nothing else there is white.
    bg: '#111827',
  },
};

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
  await keepOffline(browser.context);
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto(`${server.url}/index.html`);
  await page.evaluate((d) => localStorage.setItem('plix_default_saved_design', JSON.stringify(d)), design);
  await page.reload();
  await page.locator('.sidebar-nav .nav-item', { hasText: 'Card Designer' }).first().click();
  await page.waitForSelector('.card-studio-canvas');
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

/**
 * The pixels of a screenshot that stand apart from its most common colour (its ground), and
 * how many lie near `colour` ([r, g, b]) when given; both counted `inset` pixels in from the
 * edges (clear of a button's rounded corners).
 */
function pixelsOf(png, colour, inset = 0) {
  return page.evaluate(async ({ dataUrl, colour, inset }) => {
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
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const top = [...counts].sort((a, b) => b[1] - a[1])[0][0];
    const ground = [top >> 16, (top >> 8) & 255, top & 255];
    let apart = 0;
    let near = 0;
    for (let i = 0; i < data.length; i += 4) {
      const x = (i / 4) % canvas.width;
      const y = Math.floor(i / 4 / canvas.width);
      if (x < inset || y < inset || x >= canvas.width - inset || y >= canvas.height - inset) continue;
      const p = [data[i], data[i + 1], data[i + 2]];
      if (Math.hypot(p[0] - ground[0], p[1] - ground[1], p[2] - ground[2]) > 120) apart += 1;
      if (colour && Math.hypot(p[0] - colour[0], p[1] - colour[1], p[2] - colour[2]) < 60) near += 1;
    }
    return { ground, apart, near };
  }, { dataUrl: `data:image/png;base64,${png.toString('base64')}`, colour, inset });
}

const item = (title) => page.locator(`.studio-left-toolbox [title="${title}"]`);

test('the selected box shows its four corner handles', async () => {
  await page.locator('.layers-panel [data-layer-id="star"] .layer-label').click();
  for (const corner of ['tl', 'tr', 'bl', 'br']) {
    const handle = page.locator(`.canvas-element-box .handle-${corner}`);
    await handle.waitFor();
    const png = await handle.screenshot({ path: artifactPath(`designer-handle-${corner}.png`) });
    expect((await pixelsOf(png, [255, 255, 255])).near, `handle ${corner}: its white square`).toBeGreaterThan(20);
  }
});

test('a drag across the canvas leaves no text selected', async () => {
  const text = await page.locator('.canvas-element-box', { hasText: 'Department of Physics' }).boundingBox();
  await page.mouse.move(text.x - 30, text.y + text.height / 2);
  await page.mouse.down();
  await page.mouse.move(text.x + text.width + 30, text.y + text.height / 2, { steps: 8 });
  await page.mouse.up();
  const title = await page.locator('.canvas-element-box', { hasText: 'Staff Card' }).boundingBox();
  await page.mouse.dblclick(title.x + title.width / 2, title.y + title.height / 2);
  await page.locator('.studio-canvas-workspace').screenshot({ path: artifactPath('designer-no-text-selection.png') });
  expect(await page.evaluate(() => String(window.getSelection()))).toBe('');
});

test('the eraser bar shows whole beside the zoom bar at any width, its size field holds three digits', async () => {
  await item('Eraser Tool (Right-Click for shapes)').click();
  await page.waitForSelector('.eraser-bar');
  for (const width of [1600, 1280]) {
    await page.setViewportSize({ width, height: 1000 });
    await page.locator('.eraser-bar input[aria-label="Brush size"]').fill('500');
    const look = await page.evaluate(() => {
      const bar = document.querySelector('.eraser-bar').getBoundingClientRect();
      const zoom = document.querySelector('.zoom-bar').getBoundingClientRect();
      const overlap = !(bar.right <= zoom.left || zoom.right <= bar.left || bar.bottom <= zoom.top || zoom.bottom <= bar.top);
      // Every part of the bar is the topmost thing at its own centre.
      const covered = [...document.querySelectorAll('.eraser-bar > *')].filter((part) => {
        const r = part.getBoundingClientRect();
        const top = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
        return !(top === part || part.contains(top));
      }).map((part) => part.textContent || part.getAttribute('aria-label'));
      const field = document.querySelector('.eraser-bar input[aria-label="Brush size"]');
      const style = getComputedStyle(field);
      const ctx = document.createElement('canvas').getContext('2d');
      ctx.font = `${style.fontSize} ${style.fontFamily}`;
      const room = field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      return { overlap, covered, room, digits: ctx.measureText(field.value).width };
    });
    await page.locator('.studio-canvas-workspace').screenshot({
      path: artifactPath(`designer-eraser-bar-${width}.png`), clip: undefined,
    });
    expect(look.overlap, `${width}px: the bars overlap`).toBe(false);
    expect(look.covered, `${width}px`).toEqual([]);
    // The number field's spin buttons take about 15 px of its content box.
    expect(look.room - 15, `${width}px: room for "500"`).toBeGreaterThanOrEqual(look.digits);
  }
  await page.setViewportSize({ width: 1600, height: 1000 });
  await item('Select Tool').click();
});

test('layer names are readable at 1,600 px wide', async () => {
  const layers = page.locator('.layers-panel');
  await layers.screenshot({ path: artifactPath('designer-layers-1600.png') });
  const names = await layers.locator('.layer-name').evaluateAll((nodes) => nodes.map((n) => ({
    text: n.textContent, shown: n.clientWidth, needed: n.scrollWidth,
  })));
  expect(names.length).toBe(3);
  for (const name of names) {
    // "Staff Card" and the star's name whole; a long text at least its first ten letters.
    expect(name.shown, name.text).toBeGreaterThanOrEqual(Math.min(name.needed, 70));
  }
});

test('toolbox icons stay visible while active or hovered', async () => {
  // The grid shown (its icon in the accent), the pen chosen, the card turned to landscape.
  await item('Grid Tool (Click for options, Right-click toggle)').click({ button: 'right' });
  await item('Pen Tool (Custom Shape)').click();
  await item('Landscape').click();
  const cases = [
    ['Pen Tool (Custom Shape)', 'active', 'toolbox-pen-active.png'],
    ['Grid Tool (Click for options, Right-click toggle)', 'hovered', 'toolbox-grid-hovered.png'],
    ['Landscape', 'hovered', 'toolbox-landscape-hovered.png'],
  ];
  for (const [title, state, file] of cases) {
    if (state === 'hovered') await item(title).hover();
    else await page.mouse.move(5, 995);
    // The item's ground is the accent; the icon's strokes must stand apart from it.
    const look = async () => pixelsOf(await item(title).screenshot({ path: artifactPath(file) }), null, 6);
    // Hovering fades the ground in: the look is taken once the accent is reached.
    await expect.poll(async () => {
      const { ground } = await look();
      return Math.hypot(ground[0] - 59, ground[1] - 130, ground[2] - 246) < 8;
    }, { timeout: 10000 }).toBe(true);
    expect((await look()).apart, `${title} ${state}: icon pixels`).toBeGreaterThan(25);
  }
});
