// The designer's right-hand panels in Chromium: the three panels as drawn, and
// a background placement edit reaching the laid-out card.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { artifactPath, launchBrowser, startServer } from './harness.js';

let server;
let browser;

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
  await browser.context.route(
    (url) => url.hostname !== '127.0.0.1',
    (route) => route.fulfill({ status: 200, contentType: 'text/plain', body: '' }),
  );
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
