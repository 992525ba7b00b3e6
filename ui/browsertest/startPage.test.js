import { afterAll, beforeAll, expect, test } from 'vitest';
import { artifactPath, launchBrowser, startServer } from './harness.js';

let server;
let browser;

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

test('the built start page mounts the application into #root', async () => {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${server.url}/index.html`);
  await expect(page.title()).resolves.toBe('PLIX CARDWRIGHT | Premium Bulk Printing');
  await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
  await page.screenshot({ path: artifactPath('start-page.png') });
  expect(errors).toEqual([]);
});
