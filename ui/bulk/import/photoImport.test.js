import { afterEach, describe, expect, onTestFinished, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import { importPhotoBatch, photoBaseName, photoFileName, photoFolderParts, savePhotoJpeg } from './photoImport.js';
import { mapWithLimit } from './mapWithLimit.js';

afterEach(() => {
  resetPlatform();
  vi.restoreAllMocks();
});

test.each([
  ['Rahul.JPG', 'Rahul'],
  ['photo.jpeg.png', 'photo'],
  ['a.b.webp', 'a.b'],
  [' STU-101 .Gif', 'STU-101'],
  ['scan.tiff', 'scan.tiff'],
  ['.png', ''],
  ['', ''],
])('photo base name of %j is %j', (name, base) => {
  expect(photoBaseName(name)).toBe(base);
});

test.each([
  ['Rahul', 'Rahul.jpg'],
  ['', 'photo_1700000000000.jpg'],
  ['a\\b', 'photo_1700000000000.jpg'],
  ['..', '...jpg'],
])('photo file name for base %j is %j', (base, name) => {
  expect(photoFileName(base, 1700000000000)).toBe(name);
});

test.each([
  ['Class 10.xlsx', ['Photos', 'Class 10']],
  ['', ['Photos']],
  ['.xlsx', ['Photos']],
  ['...xlsx', ['Photos']],
  ['..xlsx', ['Photos']],
])('photos of spreadsheet %j go to %j', (sheet, parts) => {
  expect(photoFolderParts(sheet)).toEqual(parts);
});

describe('savePhotoJpeg', () => {
  const jpeg = new Uint8Array([0xff, 0xd8, 0xff, 0xd9]);

  test('writes into the dataset folder, replacing a file of the same name', async () => {
    const fake = installFakePlatform();
    const folder = `${fake.documentDir}/PLIX CARDWRIGHT/Photos/Class 10`;
    fake.files.write(`${folder}/Rahul.jpg`, 'old');
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const path = await savePhotoJpeg(jpeg, { sheetName: 'Class 10.xlsx', baseName: 'Rahul' });
    expect(path).toBe(`${folder}/Rahul.jpg`);
    expect(Array.from(fake.files.read(path))).toEqual(Array.from(jpeg));
  });

  test('a spreadsheet named "...xlsx" never reaches the parent folder', async () => {
    const fake = installFakePlatform();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const path = await savePhotoJpeg(jpeg, { sheetName: '...xlsx', baseName: 'Rahul' });
    expect(path).toBe(`${fake.documentDir}/PLIX CARDWRIGHT/Photos/Rahul.jpg`);
  });

  test('a failed write gives null and tells the console', async () => {
    const fake = installFakePlatform();
    fake.setPluginOperation('plugin:fs|write_file', () => { throw 'disk full'; });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await savePhotoJpeg(jpeg, { sheetName: '', baseName: 'Rahul' })).toBeNull();
    expect(error.mock.calls[0][0]).toBe('Photo Save: FAILED —');
  });

  test('a batch\'s folder removed meanwhile is made again and the photo written there', async () => {
    const fake = installFakePlatform();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const folder = `${fake.documentDir}/PLIX CARDWRIGHT/Photos/Class 10`;
    const path = await savePhotoJpeg(jpeg, { sheetName: 'Class 10.xlsx', baseName: 'Rahul', folder: Promise.resolve(folder) });
    expect(path).toBe(`${folder}/Rahul.jpg`);
    expect(Array.from(fake.files.read(path))).toEqual(Array.from(jpeg));
  });

  test('in a plain browser nothing is written and the photo stays in memory', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await savePhotoJpeg(jpeg, { sheetName: '', baseName: 'Rahul' })).toBeNull();
  });
});

test('a batch makes its folder once, writes each photo with one call to the host and then frees its bytes', async () => {
  const fake = installFakePlatform();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => 'blob:thumbnail');
  const handedOver = [];
  const pool = {
    size: 2,
    crop: async (file) => {
      const jpeg = Uint8Array.from(new TextEncoder().encode(file.name)).buffer;
      handedOver.push(jpeg);
      return { jpeg, thumbnail: new Blob(['t']), face: null };
    },
  };
  // Where the engine has no ArrayBuffer.prototype.transfer, one that detaches as it does.
  if (!ArrayBuffer.prototype.transfer) {
    Object.defineProperty(ArrayBuffer.prototype, 'transfer', {
      configurable: true,
      writable: true,
      value(length) {
        structuredClone(this, { transfer: [this] });
        return new ArrayBuffer(length);
      },
    });
    onTestFinished(() => delete ArrayBuffer.prototype.transfer);
  }
  const names = Array.from({ length: 12 }, (_, i) => `${String.fromCharCode(65 + i)}.jpg`);
  const { assets, failed } = await importPhotoBatch(names.map((name) => new File(['x'], name, { type: 'image/jpeg' })), {
    sheetName: 'Class 10.xlsx', pool,
  });
  expect(failed).toEqual([]);
  const folder = `${fake.documentDir}/PLIX CARDWRIGHT/Photos/Class 10`;
  expect(assets.map((a) => a.savedPath).sort()).toEqual(names.map((name) => `${folder}/${name}`));
  expect(new TextDecoder().decode(fake.files.read(`${folder}/C.jpg`))).toBe('C.jpg');
  // Each photo's bytes are given back as soon as they are written.
  expect(handedOver.map((bytes) => bytes.byteLength)).toEqual(names.map(() => 0));
  const calls = fake.pluginCalls.map((call) => call.operation);
  expect(calls.filter((op) => op === 'plugin:fs|write_file')).toHaveLength(names.length);
  // Making the folders takes a few calls, once: not a few for every photo.
  expect(calls.length - names.length).toBeLessThan(names.length);
});

describe('mapWithLimit', () => {
  test('keeps at most the limit under way and reaches every item, failures included', async () => {
    let running = 0;
    let most = 0;
    const finished = [];
    const items = [30, 5, 20, 1, 15, 2, 8];
    const run = mapWithLimit(items, 3, async (ms, i) => {
      running += 1;
      most = Math.max(most, running);
      await new Promise((r) => setTimeout(r, ms));
      running -= 1;
      if (i === 3) throw new Error('bad photo');
      finished.push(i);
    });
    await expect(run).rejects.toThrow('bad photo');
    expect(most).toBe(3);
    expect(finished.sort()).toEqual([0, 1, 2, 4, 5, 6]);
  });

  test('an empty list ends at once', async () => {
    await expect(mapWithLimit([], 4, () => { throw new Error('never'); })).resolves.toBeUndefined();
  });
});
