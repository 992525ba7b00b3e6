import { afterEach, describe, expect, test } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import {
  bareBase, createFindRecordPhoto, importedPhotoIndex, matchImportedPhoto, nameBase, photoCandidates, photoFileNames, photoPicture,
  PRINT_VARIANT,
} from './recordPhoto.js';
import { datasetNameOf } from './datasetName.js';

const DOCS = '/home/user/Documents';
const PHOTOS = `${DOCS}/PLIX CARDWRIGHT/Photos`;
const JPEG = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3]);
const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 9, 9]);
const dataUrl = (type, bytes) => `data:${type};base64,${btoa(String.fromCharCode(...bytes))}`;

afterEach(resetPlatform);

function fakeWith(files) {
  return installFakePlatform({ files });
}

describe('names', () => {
  test.each([
    ['STU-101.JPG', 'stu-101'],
    ['a.jpg.PNG', 'a'],
    ['101.0', '101'],
    ['  Asha  ', 'asha'],
    ['photo.tar.gz', 'photo.tar'],
  ])('base of %s is %s', (name, base) => {
    expect(nameBase(name)).toBe(base);
  });
  test('bare base drops a trailing ".0"', () => {
    expect(bareBase('101.00')).toBe('101');
    expect(bareBase('101.05')).toBe('101.05');
  });
  test.each([
    ['rec_school_data_3', 'school_data'],
    ['rec_fallback_3', 'fallback'],
    ['rec_class 5_12', 'class 5'],
    [undefined, ''],
  ])('dataset name of %s is %s', (id, name) => {
    expect(datasetNameOf({ plix_id: id })).toBe(name);
  });
  test('names that would leave their folder are never tried', () => {
    expect(photoFileNames('..', 'generator')).not.toContain('..');
    expect(photoFileNames('../secret', 'generator').some((n) => n.includes('/'))).toBe(false);
    expect(photoFileNames('C:\\x\\Asha.png', 'print')).toContain('Asha.png');
  });
});

describe('imported photos by name', () => {
  // In list order: the first photo any rule accepts is the answer, whichever rule accepts it.
  const photos = [
    null,
    { name: 'STU-101.JPG', preview: 'data:image/jpeg;base64,AAAA' },
    { name: ' Asha ', idMatched: 101 },
    { name: 'stu-101.png', preview: 'data:image/jpeg;base64,BBBB' },
    { name: 'class/7B-02.jpg.jpeg', idMatched: '7B-02' },
    { name: '55.0', preview: 'blob:x' },
    { name: 'Zed.jpg', preview: 'data:image/jpeg;base64,CCCC' },
  ];
  test.each([
    ['stu-101', 'generator'], ['STU-101.JPG', 'generator'], ['data:image/jpeg;base64,BBBB', 'generator'], ['asha', 'generator'],
    ['101', 'generator'], ['7b-02', 'generator'], ['55', 'generator'], ['55', 'print'], ['/photos/Zed.png', 'print'],
    ['/photos/Zed.png', 'generator'], ['zed', 'generator'], ['nobody', 'generator'], ['.jpg', 'generator'], ['101.0', 'print'],
  ])('"%s" (%s) finds the photo the search photo by photo finds', (candidate, variant) => {
    expect(importedPhotoIndex(photos, variant).match(candidate)).toBe(matchImportedPhoto(candidate, photos, variant));
  });
  test('an earlier photo found by its name wins over a later one found by its exact picture', () => {
    expect(importedPhotoIndex(photos).match('stu-101')).toBe(photos[1]);
    expect(importedPhotoIndex(photos).match('data:image/jpeg;base64,BBBB')).toBe(photos[3]);
    expect(importedPhotoIndex(photos, PRINT_VARIANT).match('55')).toBe(photos[5]);
    expect(importedPhotoIndex(photos).match('nobody')).toBeNull();
  });
});

describe('candidates', () => {
  test('an element mapped to an empty cell gives nothing from the field map, then the photo keys and every value', () => {
    const record = { Name: 'Asha', Pic: '', Other: 'o.jpg', photo: 'p.jpg', n: 7, photoData: {} };
    const map = { ph1: 'Pic', photo_main: 'Other' };
    expect(photoCandidates(record, 'ph1', map)).toEqual(['p.jpg', 'Asha', 'o.jpg', '7']);
    expect(photoCandidates(record, undefined, map)).toEqual(['o.jpg', 'p.jpg', 'Asha', '7']);
  });
});

describe('findRecordPhoto', () => {
  test('an imported photo whose base agrees is found before any folder is searched', async () => {
    const fake = fakeWith({ [`${PHOTOS}/STU-101.jpg`]: JPEG });
    const find = createFindRecordPhoto({ variant: 'print', photos: [{ name: 'STU-101.JPG', preview: 'data:image/jpeg;base64,IMPORTED' }] });
    await expect(find({ plix_id: 'rec_s_0', Photo: 'STU-101.jpg' })).resolves.toBe('data:image/jpeg;base64,IMPORTED');
    expect(fake.pluginCalls ?? []).not.toContainEqual(expect.objectContaining({ operation: 'plugin:fs|exists' }));
  });

  test('an imported photo held by its saved path is read from that file, wherever it is', async () => {
    const saved = `${PHOTOS}/Class 10/Rahul.jpg`;
    fakeWith({ [saved]: JPEG, [`${PHOTOS}/Rahul.jpg`]: PNG });
    const photos = [{ name: 'Rahul.JPG', idMatched: 'Rahul', preview: null, thumbnail: 'blob:thumb', savedPath: saved }];
    for (const variant of ['generator', 'print']) {
      const find = createFindRecordPhoto({ variant, photos });
      await expect(find({ plix_id: 'rec_other_0', Name: 'Rahul' })).resolves.toBe(dataUrl('image/jpeg', JPEG));
    }
    // A photo held in memory answers with its own picture, as before.
    await expect(photoPicture({ preview: 'blob:held', savedPath: saved })).resolves.toBe('blob:held');
    // A saved file removed since: the search goes on to the folders.
    await expect(photoPicture({ preview: null, savedPath: `${PHOTOS}/gone.jpg` })).resolves.toBeNull();
  });

  test('a mapped "101.0" finds Photos/<dataset>/101.jpg', async () => {
    fakeWith({ [`${PHOTOS}/school_data/101.jpg`]: JPEG });
    const find = createFindRecordPhoto({ variant: 'generator', fieldMap: { photo: 'Roll' } });
    await expect(find({ plix_id: 'rec_school_data_4', Roll: '101.0' }, 'photo')).resolves.toBe(dataUrl('image/jpeg', JPEG));
  });

  test('a record\'s name finds Photos/Asha.jpg', async () => {
    fakeWith({ [`${PHOTOS}/Asha.jpg`]: JPEG });
    const find = createFindRecordPhoto({ variant: 'generator' });
    await expect(find({ plix_id: 'rec_x_0', Name: 'Asha' })).resolves.toBe(dataUrl('image/jpeg', JPEG));
  });

  test('a full path under Documents is read as png; a refused path goes on to the folders, by its last part (print)', async () => {
    fakeWith({ [`${DOCS}/pics/big.png`]: PNG, [`${PHOTOS}/outside.png`]: PNG, '/etc/outside.png': PNG });
    const generator = createFindRecordPhoto({ variant: 'generator' });
    await expect(generator({ plix_id: 'rec_x_0', p: `${DOCS}/pics/big.png` })).resolves.toBe(dataUrl('image/png', PNG));
    const print = createFindRecordPhoto({ variant: 'print' });
    await expect(print({ plix_id: 'rec_x_0', p: '/etc/outside.png' })).resolves.toBe(dataUrl('image/png', PNG));
  });

  test('webp reads as image/webp; addresses are answered as they are', async () => {
    fakeWith({ [`${PHOTOS}/w.webp`]: JPEG });
    const find = createFindRecordPhoto({ variant: 'generator' });
    await expect(find({ plix_id: 'rec_x_0', id: 'w' })).resolves.toBe(dataUrl('image/webp', JPEG));
    await expect(find({ plix_id: 'rec_x_1', photo: 'https://x/y.jpg' })).resolves.toBe('https://x/y.jpg');
    await expect(createFindRecordPhoto({ variant: 'generator' })({ photo: 'blob:abc' })).resolves.toBeNull();
    await expect(createFindRecordPhoto({ variant: 'print' })({ photo: 'blob:abc' })).resolves.toBe('blob:abc');
  });

  test('print variant with the folder source "School-Data" also searches Photos/School-Data and Photos/School', async () => {
    fakeWith({ [`${PHOTOS}/School/7.png`]: PNG });
    const find = createFindRecordPhoto({ variant: 'print', folderSource: '/elsewhere/School-Data' });
    await expect(find({ plix_id: 'rec_fallback_0', Roll: '7' })).resolves.toBe(dataUrl('image/png', PNG));
    await expect(createFindRecordPhoto({ variant: 'generator' })({ plix_id: 'rec_fallback_0', Roll: '7' })).resolves.toBeNull();
  });

  test('the sibling product\'s photos are searched last', async () => {
    fakeWith({ [`${DOCS}/PlixBadgeSuite/Photos/9.jpeg`]: JPEG });
    await expect(createFindRecordPhoto()({ plix_id: 'rec_a_0', Roll: 9 })).resolves.toBe(dataUrl('image/jpeg', JPEG));
  });

  test('a dataset named ".." never reaches the parent folder', async () => {
    fakeWith({ [`${DOCS}/PLIX CARDWRIGHT/5.jpg`]: JPEG });
    const find = createFindRecordPhoto({ variant: 'generator' });
    expect(datasetNameOf({ plix_id: 'rec_.._0' })).toBe('..');
    await expect(find({ plix_id: 'rec_.._0', Roll: '5' })).resolves.toBeNull();
  });

  test('the generator variant answers again from its cache, "nothing" included, until the cache is cleared', async () => {
    const fake = fakeWith({});
    const find = createFindRecordPhoto({ variant: 'generator' });
    const record = { plix_id: 'rec_s_0', Roll: '55' };
    await expect(find(record, 'ph')).resolves.toBeNull();
    fake.files.write(`${PHOTOS}/55.jpg`, JPEG);
    await expect(find(record, 'ph')).resolves.toBeNull();
    await expect(find(record)).resolves.toBe(dataUrl('image/jpeg', JPEG));
    find.clearCache();
    await expect(find(record, 'ph')).resolves.toBe(dataUrl('image/jpeg', JPEG));
  });

  test('without a record or a candidate: nothing; the print variant keeps no cache', async () => {
    const fake = fakeWith({});
    const print = createFindRecordPhoto({ variant: 'print' });
    await expect(print(null)).resolves.toBeNull();
    await expect(print({ plix_id: '' })).resolves.toBeNull();
    await expect(print({ plix_id: 'rec_s_0', Roll: '3' })).resolves.toBeNull();
    fake.files.write(`${PHOTOS}/s/3.jpg`, JPEG);
    await expect(print({ plix_id: 'rec_s_0', Roll: '3' })).resolves.toBe(dataUrl('image/jpeg', JPEG));
  });

  test('in a plain browser every file stage fails quietly', async () => {
    const find = createFindRecordPhoto({ variant: 'print', photos: [{ name: 'x', idMatched: 'Asha', preview: 'data:image/png;base64,P' }] });
    await expect(find({ Name: 'Nobody' })).resolves.toBeNull();
    await expect(find({ Name: 'ASHA' })).resolves.toBe('data:image/png;base64,P');
  });
});
