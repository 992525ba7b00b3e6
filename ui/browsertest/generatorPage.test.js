// The bulk generator page in Chromium on the in-memory platform: 50 records, front and back,
// become 100 PNG files in the dataset's folder, each showing what the record holds; the live
// preview follows the mapping and takes a dragged field where it is dropped.
import fs from 'node:fs';
import {
  afterAll, beforeAll, expect, test,
} from 'vitest';
import {
  artifactPath, launchBrowser, readGenerationLog, startServer,
} from './harness.js';
import { buildImportPage } from './importFixtureBuild.js';

const root = new URL('./generatorFixture', import.meta.url).pathname;
const outDir = new URL('../../build/generator-fixture', import.meta.url).pathname;
const FOLDER = '/home/user/Documents/PLIX CARDWRIGHT/Generated Cards/school';

let server;
let browser;
let page;
const pageErrors = [];

beforeAll(async () => {
  await buildImportPage({ root, outDir });
  server = await startServer(outDir);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.setViewportSize({ width: 1400, height: 1000 });
  await page.goto(`${server.url}/index.html`);
  await page.waitForSelector('[data-preview-card]');
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

/** Pixels of a written card file, and what a few regions of it hold. */
function inspectCard(file, checks) {
  return page.evaluate(async ({ file, checks }) => {
    const { platform, jsQR } = window.generatorFixture;
    const bytes = platform.files.read(file);
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const result = { width: bitmap.width, height: bitmap.height };
    for (const [name, [x, y, w, h], kind] of checks) {
      const img = ctx.getImageData(x, y, w, h);
      if (kind === 'qr') {
        const padded = document.createElement('canvas');
        padded.width = w + 40;
        padded.height = h + 40;
        const p = padded.getContext('2d');
        p.fillStyle = '#ffffff';
        p.fillRect(0, 0, padded.width, padded.height);
        p.putImageData(img, 20, 20);
        const data = p.getImageData(0, 0, padded.width, padded.height);
        const code = jsQR(data.data, data.width, data.height);
        result[name] = code?.data ?? null;
        // Where the code's top-left corner sits in the card, in whole pixels.
        const corner = code?.location.topLeftCorner;
        result[`${name}At`] = corner ? [Math.round(corner.x - 20 + x), Math.round(corner.y - 20 + y)] : null;
        continue;
      }
      const counts = { red: 0, green: 0, blue: 0, dark: 0, slate: 0, total: w * h };
      for (let i = 0; i < img.data.length; i += 4) {
        const [r, g, b] = [img.data[i], img.data[i + 1], img.data[i + 2]];
        if (r > 150 && g < 90 && b < 90) counts.red += 1;
        if (g > 120 && r < 90 && b < 90) counts.green += 1;
        if (b > 150 && r < 90 && g < 90) counts.blue += 1;
        if (r + g + b < 150) counts.dark += 1;
        if (Math.abs(r - 0xf1) < 4 && Math.abs(g - 0xf5) < 4 && Math.abs(b - 0xf9) < 4) counts.slate += 1;
      }
      result[name] = counts;
      result[`${name}Pixel`] = Array.from(img.data.slice(0, 3));
    }
    return result;
  }, { file, checks });
}

test('50 records front and back give 100 cards of 700 by 1000 with name, photo, NO PHOTO, gradient and QR', async () => {
  await page.getByRole('button', { name: 'Both Sides' }).click();
  const started = Date.now();
  await page.getByRole('button', { name: 'Generate 50 Cards' }).click();
  await page.waitForSelector('[data-generation-result]', { timeout: 600000 });
  const seconds = (Date.now() - started) / 1000;
  await page.screenshot({ path: artifactPath('generator-page.png'), fullPage: true });

  const files = await page.evaluate((folder) => window.generatorFixture.platform.files.list(folder), FOLDER);
  for (const name of ['rec_school_0_Front.png', 'rec_school_2_Front.png', 'rec_school_0_Back.png']) {
    const bytes = await page.evaluate((file) => Array.from(window.generatorFixture.platform.files.read(file)), `${FOLDER}/${name}`);
    fs.writeFileSync(artifactPath(`generated-${name}`), Buffer.from(bytes));
  }
  expect(files).toHaveLength(100);
  expect(files).toContain(`${FOLDER}/rec_school_0_Front.png`);
  expect(files).toContain(`${FOLDER}/rec_school_49_Back.png`);

  const log = await readGenerationLog(page);
  // Every line read: the count line, three per record (photo, front, back), the end and the photo count.
  expect(log.split('\n').filter((line) => line.startsWith('['))).toHaveLength(1 + 50 * 3 + 2);
  expect(log).toContain('⚠️ Photo could not be read: Student 3');
  expect(log).toContain('⚠️ Photo not found: Student 5\n');
  expect(log).toContain(`Success! All cards saved to: ${FOLDER}`);
  expect(log).toContain('⚠️ 11 of 50 cards have no photo');
  await expect(page.locator('[data-generation-result] h3').innerText()).resolves.toBe('All 50 Cards Generated Successfully! 🎉');

  // Scale 2: the name at (20, 20) 310 × 50, the photo frame at (20, 90) 150 × 200, the QR at (190, 90).
  const regions = [
    ['name', [40, 40, 620, 100]],
    ['photo', [40, 180, 300, 400]],
    // Away from the edge rows, which the capture library blends with the opposite edge of a gradient.
    ['top', [690, 4, 10, 10]],
    ['bottom', [690, 986, 10, 10]],
    ['qr', [380, 180, 280, 280], 'qr'],
  ];
  const withPhoto = await inspectCard(`${FOLDER}/rec_school_0_Front.png`, regions);
  expect([withPhoto.width, withPhoto.height]).toEqual([700, 1000]);
  expect(withPhoto.name.dark).toBeGreaterThan(1500);
  expect(withPhoto.photo.red).toBeGreaterThan(0.15 * withPhoto.photo.total);
  expect(withPhoto.photo.green).toBeGreaterThan(0.35 * withPhoto.photo.total);
  expect(withPhoto.photo.blue).toBeGreaterThan(0.15 * withPhoto.photo.total);
  expect(withPhoto.qr).toBe('STU-1000');
  // The gradient runs from amber at the top to dark blue at the bottom.
  expect(withPhoto.topPixel[0]).toBeGreaterThan(200);
  expect(withPhoto.bottomPixel[2]).toBeGreaterThan(withPhoto.bottomPixel[0] + 60);

  for (const id of [2, 4]) {
    const missing = await inspectCard(`${FOLDER}/rec_school_${id}_Front.png`, regions);
    expect(missing.photo.slate).toBeGreaterThan(0.8 * missing.photo.total);
    expect(missing.photo.red + missing.photo.green).toBe(0);
  }
  const back = await inspectCard(`${FOLDER}/rec_school_7_Back.png`, [['qr', [200, 290, 300, 300], 'qr']]);
  expect([back.width, back.height]).toEqual([700, 1000]);
  expect(back.qr).toBe('STU-1007');
  // Each side is cut from its own place in the capture: the code's corner lies where the design
  // puts it (scale 2, inside its 2 px quiet margin), on the back as on the front.
  const near = ([x, y], [ex, ey]) => Math.abs(x - ex) <= 2 && Math.abs(y - ey) <= 2;
  expect(near(withPhoto.qrAt, [384, 184]), `front QR corner at ${withPhoto.qrAt}`).toBe(true);
  expect(near(back.qrAt, [214, 304]), `back QR corner at ${back.qrAt}`).toBe(true);

  fs.writeFileSync(artifactPath('generator-page-timing.txt'), `50 records, both sides: ${seconds.toFixed(1)} s\n`);
  expect(pageErrors).toEqual([]);
});

test('a card built for the desktop host as plain pixels is, pixel for pixel, the card the page encodes itself', async () => {
  const compared = await page.evaluate(async () => {
    const { design, photo, records, createOffscreenCardBuilder } = window.generatorFixture;
    const sides = [
      { face: design.front, elements: design.front.elements, record: records[0], mainPhoto: photo },
      { face: design.back, elements: design.back.elements, record: records[0], mainPhoto: null },
    ];
    const build = async (encodeOnHost) => {
      const builder = createOffscreenCardBuilder({ width: 350, height: 500, fieldMap: { name: 'Name' }, encodeOnHost });
      try {
        return await builder.build(sides);
      } finally {
        builder.dispose();
      }
    };
    const [encoded, plain] = [await build(false), await build(true)];
    return Promise.all(encoded.map(async (png, k) => {
      const picture = await createImageBitmap(png, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      const canvas = new OffscreenCanvas(picture.width, picture.height);
      canvas.getContext('2d').drawImage(picture, 0, 0);
      const decoded = canvas.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
      const { width, height, pixels } = plain[k];
      let differing = 0;
      for (let i = 0; i < pixels.length; i += 1) if (pixels[i] !== decoded[i]) differing += 1;
      return {
        size: [width, height], bytes: pixels.length, decodedBytes: decoded.length, differing, top: [...pixels.slice(4 * (10 * width + 690), 4 * (10 * width + 690) + 4)],
      };
    }));
  });
  for (const side of compared) {
    expect(side.size).toEqual([700, 1000]);
    expect(side.bytes).toBe(side.decodedBytes);
    expect(side.differing).toBe(0);
  }
  // The front's top is the amber of its gradient, the back's white, both opaque.
  expect(compared[0].top[0]).toBeGreaterThan(200);
  expect(compared[1].top).toEqual([255, 255, 255, 255]);
});

// A framed photo (rounded corners, an outline, a zoom and a shift) is drawn at the card's own
// scale as the card is built: the same picture as the preview's fitting (six times the frame,
// then scaled down), and no picture is encoded on the way.
test('a framed photo is built at the card\'s scale, without a PNG of it, looking as the preview\'s fitting does, which its own worker makes', async () => {
  const compared = await page.evaluate(async () => {
    const { photo, records, createOffscreenCardBuilder, processPhotoImage } = window.generatorFixture;
    const el = {
      id: 'photo', type: 'photo', x: 20, y: 90, width: 150, height: 200, content: 'PHOTO',
      borderRadius: 16, photoBorderWidth: 4, photoBorderColor: '#ff00ff', photoScale: 1.25, photoX: 10, photoY: -5,
    };
    const encoded = [];
    const toDataURL = HTMLCanvasElement.prototype.toDataURL;
    HTMLCanvasElement.prototype.toDataURL = function countedToDataURL(...args) {
      encoded.push(args[0]);
      return toDataURL.apply(this, args);
    };
    let built;
    const builder = createOffscreenCardBuilder({ width: 350, height: 500, encodeOnHost: true });
    try {
      [built] = await builder.build([{ face: { bg: '#ffffff' }, elements: [el], record: records[0], mainPhoto: photo }]);
    } finally {
      builder.dispose();
      HTMLCanvasElement.prototype.toDataURL = toDataURL;
    }

    // The preview's picture of the same frame, scaled into the frame's 300 × 400 pixels on white:
    // fitted by its own worker, with nothing encoded on the page's thread.
    const fitted = new Image();
    const encodedOnPage = [];
    HTMLCanvasElement.prototype.toDataURL = function countedToDataURL(...args) {
      encodedOnPage.push(args[0]);
      return toDataURL.apply(this, args);
    };
    try {
      fitted.src = await processPhotoImage(photo, 150, 200, 'rect', 1.25, 10, -5, 4, '#ff00ff', 16);
    } finally {
      HTMLCanvasElement.prototype.toDataURL = toDataURL;
    }
    await fitted.decode();
    const reference = document.createElement('canvas');
    reference.width = 300;
    reference.height = 400;
    const ctx = reference.getContext('2d');
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, 300, 400);
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(fitted, 0, 0, 300, 400);
    const expected = ctx.getImageData(0, 0, 300, 400).data;

    let sum = 0;
    let far = 0;
    for (let y = 0; y < 400; y += 1) {
      for (let x = 0; x < 300; x += 1) {
        const at = 4 * ((180 + y) * built.width + 40 + x);
        const one = 4 * (y * 300 + x);
        const gap = Math.max(...[0, 1, 2].map((c) => Math.abs(built.pixels[at + c] - expected[one + c])));
        sum += gap;
        if (gap > 48) far += 1;
      }
    }
    const pixel = (x, y) => [...built.pixels.slice(4 * ((180 + y) * built.width + 40 + x), 4 * ((180 + y) * built.width + 40 + x) + 3)];
    return {
      encoded, encodedOnPage, fittedPng: fitted.src.startsWith('data:image/png;base64,'), meanGap: sum / (300 * 400), far,
      corner: pixel(1, 1), outline: pixel(150, 3), inside: pixel(150, 200),
    };
  });
  expect(compared.encoded).toEqual([]);
  expect(compared.encodedOnPage).toEqual([]);
  expect(compared.fittedPng).toBe(true);
  // Outside the rounded corner: the card's white; on the outline: its magenta; inside: the photo.
  expect(compared.corner).toEqual([255, 255, 255]);
  expect(compared.outline[0]).toBeGreaterThan(200);
  expect(compared.outline[1]).toBeLessThan(60);
  expect(compared.outline[2]).toBeGreaterThan(200);
  expect(compared.inside).not.toEqual(compared.outline);
  // Edges are smoothed a little differently at the two sizes; anything else differs widely.
  expect(compared.meanGap).toBeLessThan(3);
  expect(compared.far).toBeLessThan(0.01 * 300 * 400);
}, 60000);

test('"🖨️ Open in Print Center" hands the folder on; "📂 Open Folder" asks the host to reveal it', async () => {
  await page.getByRole('button', { name: '🖨️ Open in Print Center' }).click();
  expect(await page.evaluate(() => window.generatorFixture.printFolders)).toEqual([FOLDER]);
  await page.getByRole('button', { name: '📂 Open Folder' }).click();
  await page.waitForFunction(() => window.generatorFixture.platform.hostCalls.some((c) => c.command === 'reveal_in_folder'));
  const call = await page.evaluate(() => window.generatorFixture.platform.hostCalls.find((c) => c.command === 'reveal_in_folder'));
  expect(call.args).toEqual({ path: FOLDER });
});

test('the preview follows a mapping change', async () => {
  const nameBox = page.locator('[data-preview-card] [data-preview-el="name"]');
  await expect(nameBox.innerText()).resolves.toBe('Student 1');
  await page.selectOption('[data-column-choice="name"]', 'Roll');
  await expect.poll(() => nameBox.innerText()).toBe('STU-1000');
  await page.selectOption('[data-column-choice="name"]', 'Name');
  await expect.poll(() => nameBox.innerText()).toBe('Student 1');
});

test('a dragged custom field lands where it is dropped', async () => {
  const box = page.locator('[data-preview-card] [data-preview-el="custom_1"]');
  await box.scrollIntoViewIfNeeded();
  const before = await box.boundingBox();
  // The 350 by 500 card is drawn at 0.9: 90 screen pixels are 100 design pixels.
  await page.mouse.move(before.x + 10, before.y + 10);
  await page.mouse.down();
  await page.mouse.move(before.x + 55, before.y + 30, { steps: 4 });
  await page.mouse.move(before.x + 100, before.y + 55, { steps: 4 });
  await page.mouse.up();
  await expect.poll(() => page.evaluate(() => {
    const field = window.generatorFixture.state.customFields[0];
    return [field.x, field.y];
  })).toEqual([290, 290]);
  const after = await box.boundingBox();
  expect(Math.round(after.x - before.x)).toBe(90);
  expect(Math.round(after.y - before.y)).toBe(45);
});
