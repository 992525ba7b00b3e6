// The print center in Chromium on the in-memory platform: a handed-over folder of generated
// card images opens in folder mode, shows in the three preview views with slot tags, and the
// manual duplex flow builds a front and a back print document whose cards stand in the right
// slots, printed to PDF without the tags.
import fs from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { artifactPath, launchBrowser, startServer } from './harness.js';
import { buildImportPage } from './importFixtureBuild.js';

const fixtureRoot = new URL('./printCenterFixture', import.meta.url).pathname;
const fixtureOut = new URL('../../build/print-center-fixture', import.meta.url).pathname;

// Three cards, each side its own colour: the front of card n is FRONTS[n], the back BACKS[n].
const FRONTS = ['#e11d48', '#16a34a', '#2563eb'];
const BACKS = ['#f59e0b', '#7c3aed', '#0891b2'];

let server;
let browser;
let page;
const pageErrors = [];

beforeAll(async () => {
  const outDir = await buildImportPage({ root: fixtureRoot, outDir: fixtureOut });
  server = await startServer(outDir);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.setViewportSize({ width: 2200, height: 1300 });
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => window.printCenterFixture !== undefined);
  await page.evaluate(async ({ fronts, backs }) => {
    const folder = `${window.printCenterFixture.generatedCards}/Class7`;
    for (let n = 0; n < fronts.length; n += 1) {
      await window.printCenterFixture.writeCard(`${folder}/rec_Class7_${n}_Front.png`, fronts[n]);
      await window.printCenterFixture.writeCard(`${folder}/rec_Class7_${n}_Back.png`, backs[n]);
    }
    window.printCenterFixture.mount({ initialFolder: folder });
  }, { fronts: FRONTS, backs: BACKS });
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

// The colour of every card image inside `selector`, in document order, as "#rrggbb".
function cardColours(target, selector) {
  return target.evaluate(async (sel) => {
    const images = [...document.querySelectorAll(`${sel} [data-card-shows="record-image"] img`)];
    const colours = [];
    for (const img of images) {
      if (!img.complete) await new Promise((resolve) => { img.onload = resolve; img.onerror = resolve; });
      const canvas = document.createElement('canvas');
      canvas.width = 4;
      canvas.height = 4;
      const context = canvas.getContext('2d');
      context.drawImage(img, 0, 0, 4, 4);
      const [r, g, b] = context.getImageData(2, 2, 1, 1).data;
      colours.push(`#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`);
    }
    return colours;
  }, selector);
}

test('a handed-over folder opens in folder mode and shows in the three views, with slot tags on screen', async () => {
  await page.waitForFunction(() => document.querySelector('[data-source-mode="folder"]')?.textContent.includes('3 Cards Loaded'));
  expect(await page.textContent('.print-source-bar')).toContain('Currently printing from folder: Class7');
  expect(await page.textContent('[data-testid="print-counter"]')).toBe('🗂️3 Cards|1 Pages');
  await page.waitForFunction(() => document.querySelectorAll('.sheet-container [data-card-shows="record-image"]').length === 3);
  expect(await cardColours(page, '.sheet-container')).toEqual(FRONTS);
  const tags = await page.$$eval('.sheet-container .slot-number-badge', (nodes) => nodes.map((n) => [n.textContent, getComputedStyle(n).display]));
  expect(tags).toEqual([['#1FRONT', 'flex'], ['#2FRONT', 'flex'], ['#3FRONT', 'flex']]);
  await page.screenshot({ path: artifactPath('print-center-standard.png') });

  await page.click('button:has-text("📑 Side-by-Side")');
  await page.waitForFunction(() => document.querySelectorAll('.sheet-container [data-card-shows="record-image"]').length === 6);
  // The back sheet of a row shows its two cards exchanged: card 2's back over card 1's front.
  expect(await cardColours(page, '.sheet-container')).toEqual([...FRONTS, BACKS[1], BACKS[0], BACKS[2]]);
  await page.screenshot({ path: artifactPath('print-center-compare.png') });

  await page.click('button:has-text("🔄 3D Flip")');
  await page.waitForFunction(() => document.querySelectorAll('.sheet-container [data-card-shows="record-image"]').length === 6);
  await page.click('button:has-text("Viewing Front (Flip to Back)")');
  await page.waitForSelector('button:has-text("Viewing Back (Flip to Front)")');
  await page.waitForTimeout(800);
  await page.screenshot({ path: artifactPath('print-center-flip3d-back.png') });
  expect(pageErrors).toEqual([]);
});

test('both sides: the front document and, after the prompt, the back document hold the cards in order, backs swapped per row, no tags in print', async () => {
  await page.click('button:has-text("📄 Standard")');
  // Each print document is kept when the print dialog would open, and the print is reported
  // over as the desktop host reports it (the page runs on the in-memory host).
  await page.evaluate(() => {
    window.printDocuments = [];
    const keep = (frame) => {
      const doc = frame.contentDocument;
      window.printDocuments.push({ title: doc.title, html: doc.documentElement.outerHTML });
      setTimeout(() => {
        window.__PLIX_PRINTS_FINISHED__ = (window.__PLIX_PRINTS_FINISHED__ ?? 0) + 1;
        window.dispatchEvent(new Event('plix-print-finished'));
      }, 50);
    };
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          if (node.tagName === 'IFRAME') {
            node.addEventListener('load', () => {
              node.contentWindow.print = () => keep(node);
            });
          }
        }
      }
    }).observe(document.body, { childList: true });
  });
  await page.click('button.action-btn-print:has-text("🔄 Both Sides")');
  await page.waitForSelector('text=Front Side Printed Successfully!');
  await page.click('button:has-text("Continue: Print Back Side")');
  await page.waitForFunction(() => window.printDocuments.length === 2, null, { timeout: 600000 });
  const documents = await page.evaluate(() => window.printDocuments);
  expect(documents.map((d) => d.title)).toEqual(['PLIX_ID_PRINT_FRONT_a4-grid', 'PLIX_ID_PRINT_BACK_a4-grid']);

  const printed = await browser.context.newPage();
  for (const [index, side] of ['front', 'back'].entries()) {
    await printed.goto(`${server.url}/index.html?print`);
    await printed.evaluate((html) => {
      document.open();
      document.write(html);
      document.close();
    }, documents[index].html);
    await printed.emulateMedia({ media: 'print' });
    const colours = await cardColours(printed, '.printable-root');
    expect(colours).toEqual(side === 'front' ? FRONTS : [BACKS[1], BACKS[0], BACKS[2]]);
    const shownTags = await printed.$$eval('.slot-number-badge, .no-print', (nodes) => nodes.filter((n) => getComputedStyle(n).display !== 'none').length);
    expect(shownTags).toBe(0);
    const pdf = await printed.pdf({ path: artifactPath(`print-center-${side}.pdf`), preferCSSPageSize: true });
    expect(pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g)).toHaveLength(1);
  }
  await printed.close();
  expect(fs.existsSync(artifactPath('print-center-back.pdf'))).toBe(true);
  expect(pageErrors).toEqual([]);
});
