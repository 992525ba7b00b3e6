// The import page in Chromium: a spreadsheet and two photos dropped on it (a real portrait
// photograph and a picture without a face) become records, face-framed 1200 by 1600 JPEGs
// and files in the fake working folder.
import fs from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import * as XLSX from 'xlsx';
import {
  artifactPath, inkOf, launchBrowser, startServer, textPlace,
} from './harness.js';
import { buildImportPage } from './importFixtureBuild.js';

// A public-domain photograph shipped by Debian's python-matplotlib-data (scripts/setup.sh).
const PORTRAIT = '/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg';
// Where her face is in that 512 by 600 photograph (forehead to chin, cheek to cheek).
const PORTRAIT_FACE = { left: 150, right: 370, top: 90, bottom: 360 };

let server;
let browser;
let page;
const pageErrors = [];

beforeAll(async () => {
  const outDir = await buildImportPage();
  server = await startServer(outDir);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(`${server.url}/index.html`);
  await page.waitForSelector('[data-zone="spreadsheet"]');
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

// Drops files on a zone as a user's drag and drop does: a drop event carrying the files.
async function dropFiles(zone, files) {
  await page.evaluate(async ({ zone, files }) => {
    const transfer = new DataTransfer();
    for (const { name, type, base64 } of files) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], name, { type }));
    }
    const target = document.querySelector(`[data-zone="${zone}"]`);
    for (const kind of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, { zone, files });
}

function classList() {
  const workbook = XLSX.utils.book_new();
  const rows = [['Name', 'Roll No', 'Date of Birth'], ['Grace Hopper', 1906, new Date(Date.UTC(1906, 11, 9))], [], ['Landscape', 987654321012, '2001-2-3']];
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(rows, { cellDates: true }), 'Class');
  return Buffer.from(XLSX.write(workbook, { type: 'array', bookType: 'xlsx' })).toString('base64');
}

// A 1600 by 900 picture with no face in it: sky, sun and hills.
async function landscapeJpeg() {
  return page.evaluate(async () => {
    const canvas = document.createElement('canvas');
    canvas.width = 1600;
    canvas.height = 900;
    const c = canvas.getContext('2d');
    const sky = c.createLinearGradient(0, 0, 0, 900);
    sky.addColorStop(0, '#5aa0e6');
    sky.addColorStop(1, '#e8f0f8');
    c.fillStyle = sky;
    c.fillRect(0, 0, 1600, 900);
    c.fillStyle = '#f5c542';
    c.beginPath();
    c.arc(1250, 200, 90, 0, Math.PI * 2);
    c.fill();
    c.fillStyle = '#3f7d3a';
    c.beginPath();
    c.moveTo(0, 900);
    for (let x = 0; x <= 1600; x += 40) c.lineTo(x, 620 + Math.sin(x / 170) * 90);
    c.lineTo(1600, 900);
    c.fill();
    const blob = await new Promise((r) => canvas.toBlob(r, 'image/jpeg', 0.9));
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  });
}

test('a spreadsheet and two photos dropped on the import page', async () => {
  await dropFiles('spreadsheet', [{
    name: 'Class 10.xlsx', type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', base64: classList(),
  }]);
  await page.waitForFunction(() => window.importFixture.records && document.body.textContent.includes('Saved to Data Folder'));
  const records = await page.evaluate(() => window.importFixture.records);
  expect(records).toEqual([
    { Name: 'Grace Hopper', 'Roll No': '1906', 'Date of Birth': '09/12/1906', plix_id: 'rec_Class 10_0' },
    { Name: 'Landscape', 'Roll No': '987654321012', 'Date of Birth': '03/02/2001', plix_id: 'rec_Class 10_1' },
  ]);
  await expect(page.locator('tbody tr').count()).resolves.toBe(2);

  await page.getByRole('tab', { name: /AI Photo Import/ }).click();
  await page.waitForSelector('[data-zone="photos"]');
  const landscape = await landscapeJpeg();
  await dropFiles('photos', [
    { name: 'Grace Hopper.JPG', type: 'image/jpeg', base64: fs.readFileSync(PORTRAIT).toString('base64') },
    { name: 'Landscape.jpg', type: 'image/jpeg', base64: landscape },
  ]);
  await page.waitForFunction(() => window.importFixture.photos?.length === 2, null, { timeout: 600000 });
  await page.waitForSelector('.import-processing', { state: 'detached' });

  // Saved photos are held by their path and a thumbnail; the original stays the dropped file.
  const photos = await page.evaluate(() => window.importFixture.photos.map(
    ({ name, status, idMatched, savedPath, preview, thumbnail, original }) => ({
      name, status, idMatched, savedPath, preview, thumbnailIsBlob: thumbnail.startsWith('blob:'), originalIsFile: original instanceof File,
    }),
  ));
  const byName = Object.fromEntries(photos.map((p) => [p.name, p]));
  const folder = '/home/user/Documents/PLIX CARDWRIGHT/Photos/Class 10';
  expect(byName['Grace Hopper.JPG']).toEqual({
    name: 'Grace Hopper.JPG', status: 'AI Detected', idMatched: 'Grace Hopper', savedPath: `${folder}/Grace Hopper.jpg`,
    preview: null, thumbnailIsBlob: true, originalIsFile: true,
  });
  expect(byName['Landscape.jpg']).toMatchObject({ status: 'Smart Fallback', idMatched: 'Landscape', savedPath: `${folder}/Landscape.jpg` });
  await expect(page.getByText('DETECTED', { exact: true }).count()).resolves.toBe(1);
  await expect(page.getByText('CENTERED', { exact: true }).count()).resolves.toBe(1);

  // The files written through the platform are 1200 by 1600 JPEGs, the same as the previews.
  const written = await page.evaluate(async (folder) => {
    const { files } = window.importFixture.platform;
    const sizes = {};
    for (const name of ['Grace Hopper.jpg', 'Landscape.jpg']) {
      const bytes = files.read(`${folder}/${name}`);
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/jpeg' }));
      sizes[name] = [bytes[0], bytes[1], bitmap.width, bitmap.height];
    }
    const thumbnail = await createImageBitmap(await (await fetch(window.importFixture.photos[0].thumbnail)).blob());
    sizes.thumbnail = [thumbnail.width, thumbnail.height];
    sizes.data = files.list('/home/user/Documents/PLIX CARDWRIGHT/Data');
    return sizes;
  }, folder);
  expect(written['Grace Hopper.jpg']).toEqual([0xff, 0xd8, 1200, 1600]);
  expect(written['Landscape.jpg']).toEqual([0xff, 0xd8, 1200, 1600]);
  expect(written.thumbnail).toEqual([240, 320]);
  expect(JSON.stringify(written.data)).toContain('Class 10.xlsx');

  // The detected box holds the face, and the crop keeps it on the card at the framed place.
  const framing = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    return window.importFixture.frame(new Blob([bytes], { type: 'image/jpeg' }));
  }, fs.readFileSync(PORTRAIT).toString('base64'));
  const { face, place } = framing;
  console.log('portrait: detected box', face, 'placement', place);
  const centreX = face.x + face.width / 2;
  const centreY = face.y + face.height / 2;
  expect(centreX).toBeGreaterThan(PORTRAIT_FACE.left);
  expect(centreX).toBeLessThan(PORTRAIT_FACE.right);
  expect(centreY).toBeGreaterThan(PORTRAIT_FACE.top);
  expect(centreY).toBeLessThan(PORTRAIT_FACE.bottom);
  const onCard = (x, y) => [place.x + x * place.scale, place.y + y * place.scale];
  const [left, top] = onCard(PORTRAIT_FACE.left, PORTRAIT_FACE.top);
  const [right, bottom] = onCard(PORTRAIT_FACE.right, PORTRAIT_FACE.bottom);
  expect(left).toBeGreaterThanOrEqual(0);
  expect(top).toBeGreaterThanOrEqual(0);
  expect(right).toBeLessThanOrEqual(1200);
  expect(bottom).toBeLessThanOrEqual(1600);

  await page.screenshot({ path: artifactPath('import-page-gallery.png'), fullPage: true });
  await page.evaluate(() => {
    const img = document.createElement('img');
    img.id = 'full-preview';
    const { files } = window.importFixture.platform;
    img.src = URL.createObjectURL(new Blob([files.read(window.importFixture.photos.find((p) => p.name === 'Grace Hopper.JPG').savedPath)]));
    img.style = 'position:fixed;left:0;top:0;width:600px;height:800px;z-index:99999';
    document.body.append(img);
  });
  await page.locator('#full-preview').screenshot({ path: artifactPath('import-portrait-crop.png') });
  await page.evaluate(() => document.getElementById('full-preview').remove());
  expect(pageErrors).toEqual([]);
});

test('"Adjust" renders the photo again and writes it over its own file', async () => {
  const folder = '/home/user/Documents/PLIX CARDWRIGHT/Photos/Class 10';
  const before = await page.evaluate((path) => window.importFixture.platform.files.read(path).length, `${folder}/Landscape.jpg`);
  await page.locator('[data-photo-name="Landscape.jpg"] button', { hasText: 'Adjust' }).click();
  await page.getByText('Adjust & Crop Photo').waitFor();
  await page.getByRole('button', { name: 'Zoom in' }).click();
  await page.getByRole('button', { name: /Rotate Left/ }).click();
  await expect(page.getByText('110%').count()).resolves.toBe(1);
  await page.getByRole('button', { name: /Save & Apply Crop/ }).click();
  await page.getByText('Adjust & Crop Photo').waitFor({ state: 'detached' });

  await page.waitForFunction(() => window.importFixture.photos.find((p) => p.name === 'Landscape.jpg').status === 'AI Detected');
  await page.waitForFunction(({ path, before }) => window.importFixture.platform.files.read(path).length !== before, { path: `${folder}/Landscape.jpg`, before });
  const listing = await page.evaluate(() => JSON.stringify(window.importFixture.platform.files.list('/home/user/Documents/PLIX CARDWRIGHT/Photos')));
  expect(listing).not.toContain('PLIX CARDWRIGHT/Photos/Landscape.jpg');
  const photo = await page.evaluate(() => window.importFixture.photos.find((p) => p.name === 'Landscape.jpg'));
  expect(photo.savedPath).toBe(`${folder}/Landscape.jpg`);
  expect(pageErrors).toEqual([]);
});

test('an unreadable spreadsheet is named in an alert and the records stay', async () => {
  await page.getByRole('tab', { name: /Excel Data/ }).click();
  await page.waitForSelector('[data-zone="spreadsheet"]');
  const calls = await page.evaluate(() => window.importFixture.dataLoadedCalls);
  await dropFiles('spreadsheet', [{ name: 'notes.xlsx', type: '', base64: Buffer.from('just some notes\n').toString('base64') }]);
  await page.waitForFunction(() => window.importFixture.alerts.length > 0);
  await expect(page.evaluate(() => window.importFixture.alerts)).resolves.toEqual([
    '"notes.xlsx" could not be read: it is named .xlsx but holds plain text.',
  ]);
  await expect(page.evaluate(() => window.importFixture.dataLoadedCalls)).resolves.toBe(calls);
});

test('names in Devanagari are drawn in the records preview, not as empty boxes', async () => {
  const names = ['प्रिया शर्मा', 'अर्जुन वर्मा'];
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet([['Name', 'Class'], ...names.map((n) => [n, '5'])]), 'Class 5');
  const base64 = Buffer.from(XLSX.write(workbook, { type: 'array', bookType: 'xlsx' })).toString('base64');
  await dropFiles('spreadsheet', [{
    name: 'Class 5.xlsx', type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', base64,
  }]);
  await page.waitForFunction((name) => window.importFixture.records?.[0]?.Name === name, names[0]);
  await page.locator('.import-preview').scrollIntoViewIfNeeded();
  await page.screenshot({ path: artifactPath('import-devanagari-names.png'), fullPage: true });
  for (const name of names) {
    const place = await textPlace(page, name);
    expect(place, name).not.toBeNull();
    // Drawn in real glyphs, a word's letters join into far fewer, narrower clusters than
    // one missing-glyph box for each character.
    expect(place.glyph.width, name).toBeLessThan(0.75 * place.missingGlyphsWidth);
    // And they are painted across the text's box.
    const ink = await inkOf(page, await page.screenshot({ clip: place.glyph }));
    expect(ink.inkWidth, name).toBeGreaterThan(0.8 * place.glyph.width);
  }
});

test('a gallery of a hundred photos and more keeps only the rows near the window in the page, scrolled from end to end', async () => {
  await page.getByRole('tab', { name: /AI Photo Import/ }).click();
  await page.waitForSelector('[data-zone="photos"]');
  const count = 120;
  // Small flat pictures: what is tested is the gallery, not the face search.
  const photos = await page.evaluate(async (n) => {
    const canvas = document.createElement('canvas');
    canvas.width = 48;
    canvas.height = 64;
    const c = canvas.getContext('2d');
    c.fillStyle = '#8a9bb0';
    c.fillRect(0, 0, 48, 64);
    const bytes = new Uint8Array(await (await new Promise((r) => canvas.toBlob(r, 'image/jpeg', 0.8))).arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return Array.from({ length: n }, (_, i) => ({ name: `G${String(i).padStart(3, '0')}.jpg`, type: 'image/jpeg', base64: btoa(text) }));
  }, count);
  const before = await page.evaluate(() => window.importFixture.photos?.length ?? 0);
  await dropFiles('photos', photos);
  await page.waitForFunction((total) => window.importFixture.photos?.length === total, before + count, { timeout: 600000 });

  const inPage = () => page.evaluate(() => [...document.querySelectorAll('.import-photo-card')].map((card) => card.dataset.photoName));
  // Scrolled down until every card has been drawn once (a page more each time the end comes
  // into reach).
  for (let i = 0; i < 20 && await page.locator('.import-gallery-more').count() > 0; i += 1) {
    const last = await page.evaluate(() => [...document.querySelectorAll('.import-photo-card')].pop()?.dataset.photoName ?? null);
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    // Another page of cards drawn at the end, or the end of the gallery.
    await page.waitForFunction((before) => !document.querySelector('.import-gallery-more')
      || ([...document.querySelectorAll('.import-photo-card')].pop()?.dataset.photoName ?? null) !== before, last, { timeout: 600000 });
  }
  expect(await page.locator('.import-gallery-more').count()).toBe(0);
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  await page.waitForFunction(() => document.querySelector('[data-photo-name="G119.jpg"]'));
  const length = await page.evaluate(() => document.documentElement.scrollHeight);
  const atEnd = await inPage();
  expect(atEnd.length).toBeLessThan(count / 2);
  expect(atEnd).not.toContain('G000.jpg');
  // Back at the gallery's top: its first cards again, the last ones out, the page as long.
  await page.evaluate(() => document.querySelector('.import-gallery').scrollIntoView());
  await page.waitForFunction(() => document.querySelector('[data-photo-name="G000.jpg"]'));
  const atTop = await inPage();
  expect(atTop.length).toBeLessThan(count / 2);
  expect(atTop).not.toContain('G119.jpg');
  expect(await page.evaluate(() => document.documentElement.scrollHeight)).toBe(length);
  // Every card in the page is near the window, with its texts and badge.
  const far = await page.evaluate(() => [...document.querySelectorAll('.import-photo-card')]
    .filter((card) => {
      const box = card.getBoundingClientRect();
      return box.bottom < -3 * window.innerHeight || box.top > 4 * window.innerHeight;
    }).length);
  expect(far).toBe(0);
  const first = page.locator('[data-photo-name="G000.jpg"]');
  await expect(first.textContent()).resolves.toContain('FILENAME');
  await expect(first.locator('.import-status-chip').count()).resolves.toBe(1);
  expect(pageErrors).toEqual([]);
});
