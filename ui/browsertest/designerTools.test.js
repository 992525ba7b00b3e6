// The designer's picture tools in Chromium, checked pixel by pixel.
import fs from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { artifactPath, launchBrowser, startServer } from './harness.js';
import { buildToolsFixture, toolsFixturePage } from './tools-fixture-build.js';

let server;
let browser;
let page;
const errors = [];

beforeAll(async () => {
  server = await startServer(await buildToolsFixture());
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${server.url}/${toolsFixturePage}`);
  await page.waitForFunction(() => window.plixToolsReady === true);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

const at = (pixels, x, y) => pixels.data.slice((y * pixels.width + x) * 4, (y * pixels.width + x) * 4 + 4);

test('tintImage gives a red silhouette of a logo, keeping its transparency', async () => {
  const { tinted, pixels } = await page.evaluate(async () => {
    const t = window.plixTools;
    const result = await t.tintImage(t.logo(), '#ff0000');
    return { tinted: result, pixels: await t.pixelsOf(result) };
  });
  fs.writeFileSync(artifactPath('tint-image-red.png'), Buffer.from(tinted.split(',')[1], 'base64'));
  expect(tinted.startsWith('data:image/png')).toBe(true);
  expect([pixels.width, pixels.height]).toEqual([20, 10]);
  expect(at(pixels, 2, 2)).toEqual([255, 0, 0, 255]);
  expect(at(pixels, 2, 8)).toEqual([255, 0, 0, 255]);
  expect(at(pixels, 12, 5)).toEqual([0, 0, 0, 0]);
  const stripe = at(pixels, 15, 5);
  expect(stripe.slice(0, 3)).toEqual([255, 0, 0]);
  expect(Math.abs(stripe[3] - 128)).toBeLessThanOrEqual(1);
  expect(errors).toEqual([]);
});

test('tintImage paints a gradient colour as its first stop and hands back what it cannot load', async () => {
  const result = await page.evaluate(async () => {
    const t = window.plixTools;
    const tinted = await t.tintImage(t.logo(), 'linear-gradient(135deg, #0000ff, #ff0000)');
    const broken = 'data:image/png;base64,AAAA';
    return { pixel: (await t.pixelsOf(tinted)).data.slice(0, 4), broken: (await t.tintImage(broken, '#ff0000')) === broken };
  });
  expect(result.pixel).toEqual([0, 0, 255, 255]);
  expect(result.broken).toBe(true);
});
