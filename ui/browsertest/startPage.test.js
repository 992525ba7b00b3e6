import { afterAll, beforeAll, expect, test } from 'vitest';
import {
  artifactPath, inkOf, keepOffline, launchBrowser, startServer, textPlace,
} from './harness.js';

const TAB_LABELS = ['Dashboard', 'Manage Folders', 'Card Designer', 'Import Data', 'Bulk Generate', 'Print Center', 'Settings'];

let server;
let browser;

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
  // Off the network: web fonts and the maker's servers answer with nothing, as when offline
  // but without the browser's own console noise about failed requests.
  await keepOffline(browser.context);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function openStartPage() {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  await page.goto(`${server.url}/index.html`);
  await page.waitForSelector('.sidebar-nav .nav-item');
  return { page, errors };
}

const navButton = (page, label) => page.locator('.sidebar-nav .nav-item', { hasText: label }).first();

test('the start page: title, seven tabs in order, version; every tab opens without an error', async () => {
  const { page, errors } = await openStartPage();
  await expect(page.title()).resolves.toBe('PLIX CARDWRIGHT | Premium Bulk Printing');

  const labels = await page.locator('.sidebar-nav .nav-item').allTextContents();
  expect(labels).toEqual([...TAB_LABELS, 'User Manual']);
  await expect(page.locator('.sidebar-version').textContent()).resolves.toBe('v1.0.6');
  await expect(page.locator('.sidebar-logo').evaluate((img) => img.complete && img.naturalWidth)).resolves.toBe(512);

  for (const label of [...TAB_LABELS.slice(1), TAB_LABELS[0]]) {
    await navButton(page, label).click();
    await expect.poll(() => page.locator('.nav-item.active').textContent()).toBe(label);
    await page.waitForTimeout(100);
  }
  await expect(page.locator('.designer-holder').getAttribute('inert')).resolves.toBe('');
  await page.waitForTimeout(300);
  await page.screenshot({ path: artifactPath('dashboard.png') });
  expect(errors).toEqual([]);
  await page.close();
});

test('the dashboard comes with the start page itself, and the root takes that markup over unchanged', async () => {
  const page = await browser.context.newPage();
  // The first counter as the page is read, before any of its script runs; hydration that does not
  // match the markup replaces it (and says so in the console).
  await page.addInitScript(() => {
    const observer = new MutationObserver(() => {
      const counter = document.querySelector('#root .stat-card');
      if (!counter) return;
      observer.disconnect();
      window.markupCounter = { node: counter, whileReading: document.readyState === 'loading', text: counter.textContent };
    });
    observer.observe(document, { childList: true, subtree: true });
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') errors.push(`console: ${message.text()}`);
  });
  await page.goto(`${server.url}/index.html`);
  // The designer is built in the frame after the root's first commit: hydration has ended.
  await page.waitForFunction(() => document.querySelector('.designer-holder')?.childElementCount > 0);
  const counter = await page.evaluate(() => ({
    whileReading: window.markupCounter?.whileReading,
    text: window.markupCounter?.text,
    kept: window.markupCounter?.node === document.querySelector('#root .stat-card'),
  }));
  expect(counter).toEqual({ whileReading: true, text: 'Total Records0', kept: true });
  expect(errors).toEqual([]);
  await page.close();
});

test('a reload restores the stored record list', async () => {
  const { page, errors } = await openStartPage();
  const records = [
    { Name: 'Asha Rao', Class: '7', plix_id: 'rec_class7_0' },
    { Name: 'Bo Lind', Class: '7', plix_id: 'rec_class7_1' },
    { Name: 'Chen Wei', Class: '8', plix_id: 'rec_class7_2' },
  ];
  await page.evaluate((list) => localStorage.setItem('plix_default_imported_data', JSON.stringify(list)), records);
  await page.reload();
  await page.waitForSelector('.sidebar-nav .nav-item');

  await expect.poll(() => page.locator('main').innerText()).toMatch(/Total Records\s*3/);
  // The designer's default design is kept (reported 300 ms after start, written 500 ms later);
  // the records stay as they were stored, before and after.
  await expect.poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('plix_default_saved_design'))?.name)).toBe(
    'Current Edit',
  );
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('plix_default_imported_data')));
  expect(stored).toEqual(records);
  expect(errors).toEqual([]);
  await page.close();
});

test('the emoji of the settings and folder pages are drawn in colour, not as empty boxes', async () => {
  const { page, errors } = await openStartPage();
  const pages = [
    ['Settings', 'settings-page.png', ['🔄', '📖', '📜']],
    ['Manage Folders', 'folder-page.png', ['🎨']],
  ];
  for (const [tab, screenshot, emojis] of pages) {
    await navButton(page, tab).click();
    await expect.poll(() => page.locator('.nav-item.active').textContent()).toBe(tab);
    await page.waitForTimeout(300);
    await page.screenshot({ path: artifactPath(screenshot) });
    for (const emoji of emojis) {
      const place = await textPlace(page, emoji);
      expect(place, `${emoji} on the ${tab} page`).not.toBeNull();
      const shot = await page.screenshot({ clip: place.holder });
      const ink = await inkOf(page, shot, { rect: place.glyphInHolder, textColor: place.color });
      // A missing glyph is an outline in the text's colour: nothing off the text's colours.
      expect(ink.offText, `${emoji} on the ${tab} page`).toBeGreaterThan(0.1);
    }
  }
  expect(errors).toEqual([]);
  await page.close();
});

test('the interface font "Inter" comes from the program’s own files, asked for while the start page is read', async () => {
  const page = await browser.context.newPage();
  // What the dashboard's first frame could draw with, taken in that frame; the network is off.
  await page.addInitScript(() => {
    const observer = new MutationObserver(() => {
      if (!document.getElementById('root')?.textContent.includes('Total Records')) return;
      observer.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(() => {
        window.fontAtFirstFrame = ['300', '400', '600', '700'].map((weight) => document.fonts.check(`${weight} 16px Inter`));
      }));
    });
    observer.observe(document, { childList: true, subtree: true, characterData: true });
  });
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => window.fontAtFirstFrame);
  await expect(page.evaluate(() => window.fontAtFirstFrame)).resolves.toEqual([true, true, true, true]);

  const preload = await page.evaluate(() => {
    const link = document.querySelector('link[rel="preload"][as="font"]');
    const entry = link && performance.getEntriesByName(link.href)[0];
    return link && { href: new URL(link.href).pathname, status: entry?.responseStatus };
  });
  expect(preload).toEqual({ href: expect.stringMatching(/^\/assets\/inter-latin-wght-normal-[\w-]+\.woff2$/), status: 200 });
  await page.close();
});
