// The face finder on real photographs (browsertest/faceSet.json): every photo with a face is
// framed around a hand-marked face, kept whole on the 1200 by 1600 card photo, and no photo
// without a face is taken for one.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { launchBrowser, startServer } from './harness.js';
import { buildImportPage } from './importFixtureBuild.js';

const uiDir = fileURLToPath(new URL('..', import.meta.url));
const { photos } = JSON.parse(fs.readFileSync(new URL('./faceSet.json', import.meta.url), 'utf8'));

let server;
let browser;
let page;

beforeAll(async () => {
  server = await startServer(await buildImportPage());
  browser = await launchBrowser();
  page = await browser.context.newPage();
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => window.importFixture);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function frame(file) {
  const base64 = fs.readFileSync(path.resolve(uiDir, file)).toString('base64');
  return page.evaluate(async (text) => {
    const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    return window.importFixture.frame(new Blob([bytes]));
  }, base64);
}

// A marked face as it lands on the card photo.
function onCard(face, place) {
  return {
    left: place.x + face.x * place.scale,
    top: place.y + face.y * place.scale,
    right: place.x + (face.x + face.width) * place.scale,
    bottom: place.y + (face.y + face.height) * place.scale,
  };
}

const withFaces = photos.filter((p) => p.faces.length > 0);
const withoutFaces = photos.filter((p) => p.faces.length === 0);

test('the set holds at least 15 photographs, a few without a face', () => {
  expect(photos.length).toBeGreaterThanOrEqual(15);
  expect(withoutFaces.length).toBeGreaterThanOrEqual(3);
});

test.each(withFaces.map((p) => [path.basename(p.file), p.kind, p]))('%s (%s): a real face framed whole', async (_, __, photo) => {
  const { face, place } = await frame(photo.file);
  expect(face).not.toBeNull();
  // The card photo shows one of the marked faces whole, in its middle, at a size a card
  // can use: not a patch of wall beside the head, nor a face cut at the edge.
  const framed = photo.faces.map((marked) => onCard(marked, place)).filter((box) => {
    const centreX = (box.left + box.right) / 2;
    return box.left >= 0 && box.top >= 0 && box.right <= 1200 && box.bottom <= 1600
      && centreX > 300 && centreX < 900 && box.bottom - box.top >= 0.15 * 1600;
  });
  expect(framed.length).toBeGreaterThanOrEqual(1);
});

test.each(withoutFaces.map((p) => [path.basename(p.file), p.kind, p]))('%s (%s): centred, no face claimed', async (_, __, photo) => {
  const { face } = await frame(photo.file);
  expect(face).toBeNull();
});
