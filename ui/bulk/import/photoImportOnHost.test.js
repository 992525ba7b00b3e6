// The photo batch in the desktop program, where the host's photo plug-in decodes, crops and
// writes each JPEG and the photo workers only search its small picture.
import { afterEach, expect, onTestFinished, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import { bytesToBase64 } from '../../platform/base64.js';
import { importPhotoBatch, PHOTO_STATUS } from './photoImport.js';

afterEach(() => {
  resetPlatform();
  vi.restoreAllMocks();
});

const SMALL = new Uint8Array([0xff, 0xd8, 1, 2, 3]);
const THUMBNAIL = new Uint8Array([0xff, 0xd8, 9]);
const CARD_PHOTO = new Uint8Array([0xff, 0xd8, 7, 7, 7]);

// The fake host with the photo plug-in of the desktop host: `open` takes the bytes by transfer
// and answers a 4000 by 3000 photo's 800 by 600 small picture (or refuses, by `refuse`); `crop`
// answers as `crop` says.
function hostWithPhotoWork({ refuse = () => false, crop }) {
  const fake = installFakePlatform();
  const opened = [];
  const sent = [];
  window.__PLIX_HOST__.invokeWithBytes = async (command, args, bytes) => {
    expect(command).toBe('plugin:photo|open');
    sent.push(bytes);
    const name = new TextDecoder().decode(bytes);
    if (refuse(name)) throw 'the photo could not be read: Unsupported color conversion request';
    opened.push({ name, args });
    return { handle: `h-${name}`, width: 4000, height: 3000, smallWidth: 800, smallHeight: 600 };
  };
  // The small picture of a held photo, once, by its handle, as bytes.
  const smallRead = new Set();
  window.__PLIX_HOST__.invokeForBytes = async (command, { handle }) => {
    expect(command).toBe('plugin:photo|small');
    if (!opened.some(({ name }) => `h-${name}` === handle) || smallRead.has(handle)) throw 'no longer held';
    smallRead.add(handle);
    return SMALL.slice();
  };
  const crops = [];
  fake.setPluginOperation('plugin:photo|crop', (args) => {
    crops.push(args);
    return crop(args);
  });
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => 'blob:picture');
  return { fake, opened, crops, sent };
}

// Photo workers that find a face at (300, 100) of 100 by 120 in a small picture, and process a
// whole photo (the browser's road) into the bytes of its name.
function workers() {
  return {
    size: 2,
    faces: vi.fn(async () => ({ face: { x: 300, y: 100, width: 100, height: 120 } })),
    crop: vi.fn(async (file) => ({ jpeg: new Uint8Array(await file.arrayBuffer()).buffer, thumbnail: new Blob(['t']), face: null })),
  };
}

const jpegFile = (name) => new File([name], name, { type: 'image/jpeg' });

test('the host crops the box around the face the workers found in its small picture and writes it', async () => {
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
  const { fake, opened, crops, sent } = hostWithPhotoWork({
    crop: (args) => ({ path: args.path, thumbnail: bytesToBase64(THUMBNAIL) }),
  });
  const pool = workers();
  const { assets, failed } = await importPhotoBatch([jpegFile('7B-01.jpg')], { sheetName: 'Class 10.xlsx', pool });

  expect(failed).toEqual([]);
  expect(opened).toEqual([{ name: '7B-01.jpg', args: { side: 800 } }]);
  // The photo's bytes, read to be sent, are given back once sent.
  expect(sent.map((bytes) => bytes.buffer.byteLength)).toEqual([0]);
  // The small picture reaches the workers as bytes, never as a Blob the page would hold.
  expect(pool.faces.mock.calls[0][0]).toBeInstanceOf(Uint8Array);
  expect(pool.faces.mock.calls[0][0]).toEqual(SMALL);
  expect(pool.crop).not.toHaveBeenCalled();
  const folder = `${fake.documentDir}/PLIX CARDWRIGHT/Photos/Class 10`;
  // The face, five times larger in the photo (1500, 500, 500 by 600), made 28 % of the card
  // photo's height: the box is 1200 by 1600 at that scale, centred on the face across and
  // held at the photo's top edge (the face's top would sit above it).
  const [call] = crops;
  expect(call).toMatchObject({
    handle: 'h-7B-01.jpg', width: 1200, height: 1600, quality: 100,
    thumbnail: { width: 240, height: 320, quality: 85 }, path: `${folder}/7B-01.jpg`,
  });
  expect(call.box.x).toBeCloseTo(946.43, 1);
  expect(call.box.y).toBe(0);
  expect(call.box.width).toBeCloseTo(1607.14, 1);
  expect(call.box.height).toBeCloseTo(2142.86, 1);
  expect(assets).toMatchObject([{
    name: '7B-01.jpg', status: PHOTO_STATUS.detected, savedPath: `${folder}/7B-01.jpg`, preview: null, idMatched: '7B-01',
  }]);
});

test('a photo the host cannot write is written by the page, or kept in memory, never lost', async () => {
  const { fake } = hostWithPhotoWork({
    crop: () => ({ path: null, jpeg: bytesToBase64(CARD_PHOTO), writeError: 'forbidden path: ', thumbnail: bytesToBase64(THUMBNAIL) }),
  });
  const pool = workers();
  const [saved] = (await importPhotoBatch([jpegFile('A.jpg')], { sheetName: 'Class 10.xlsx', pool })).assets;
  expect(saved.savedPath).toBe(`${fake.documentDir}/PLIX CARDWRIGHT/Photos/Class 10/A.jpg`);
  expect(fake.files.read(saved.savedPath)).toEqual(CARD_PHOTO);

  fake.setPluginOperation('plugin:fs|write_file', () => { throw 'disk full'; });
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const [kept] = (await importPhotoBatch([jpegFile('B.jpg')], { sheetName: 'Class 10.xlsx', pool })).assets;
  expect(kept).toMatchObject({ savedPath: null, preview: 'blob:picture' });
});

test('photos the host does not read, and pictures other than JPEG, go through the workers', async () => {
  const { fake, opened } = hostWithPhotoWork({
    refuse: (name) => name === 'cmyk.jpg',
    crop: (args) => ({ path: args.path, thumbnail: bytesToBase64(THUMBNAIL) }),
  });
  const pool = workers();
  const png = new File(['png'], 'logo.png', { type: 'image/png' });
  const { assets, failed } = await importPhotoBatch([jpegFile('cmyk.jpg'), png, jpegFile('ok.jpg')], { sheetName: '', pool });

  expect(failed).toEqual([]);
  expect(opened.map((o) => o.name)).toEqual(['ok.jpg']);
  expect(pool.crop.mock.calls.map(([file]) => file.name).sort()).toEqual(['cmyk.jpg', 'logo.png']);
  const folder = `${fake.documentDir}/PLIX CARDWRIGHT/Photos`;
  expect(assets.map((a) => a.savedPath).sort()).toEqual([`${folder}/cmyk.jpg`, `${folder}/logo.jpg`, `${folder}/ok.jpg`]);
  expect(new TextDecoder().decode(fake.files.read(`${folder}/cmyk.jpg`))).toBe('cmyk.jpg');
});
