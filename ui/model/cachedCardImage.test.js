import { afterEach, describe, expect, test } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import { cardImageFileName, loadCachedCardImage, recordCardImage } from './cachedCardImage.js';
import { imageMimeType, readFileAsDataUrl } from './readFileAsDataUrl.js';

const GENERATED = '/home/user/Documents/PLIX CARDWRIGHT/Generated Cards';
const bytes = (n) => Uint8Array.from({ length: n }, (_, i) => (i * 7) % 256);
const b64 = (data) => Buffer.from(data).toString('base64');

afterEach(resetPlatform);

describe('generated card images', () => {
  test.each([
    [{ plix_id: 'rec_s_3', recordIndex: 1 }, 'back', 9, 'rec_s_3_Back.png'],
    [{ recordIndex: 2 }, 'front', 9, '2_Front.png'],
    [{}, 'front', 4, '4_Front.png'],
  ])('%j %s at %d → %s', (record, side, index, name) => {
    expect(cardImageFileName(record, side, index)).toBe(name);
  });

  test('a record\'s own card image: the back falls back on the front', () => {
    expect(recordCardImage({ cardFrontImg: 'F' }, 'back')).toBe('F');
    expect(recordCardImage({ cardBackImg: 'B' }, 'front')).toBe('B');
    expect(recordCardImage({}, 'front')).toBeNull();
  });

  test('directly in "Generated Cards" first, then the first dataset folder in listing order', async () => {
    installFakePlatform({ files: {
      [`${GENERATED}/a_data/rec_school_3_Back.png`]: bytes(3),
      [`${GENERATED}/school/rec_school_3_Back.png`]: bytes(5),
      [`${GENERATED}/rec_other_1_Front.png`]: bytes(4),
    } });
    const listed = (await import('../platform/index.js')).fs.readDir(GENERATED);
    const first = (await listed).find((e) => e.isDirectory).name;
    const expected = first === 'a_data' ? bytes(3) : bytes(5);
    await expect(loadCachedCardImage({ plix_id: 'rec_school_3' }, 'back', 0)).resolves.toBe(`data:image/png;base64,${b64(expected)}`);
    await expect(loadCachedCardImage({ plix_id: 'rec_other_1' }, 'front', 0)).resolves.toBe(`data:image/png;base64,${b64(bytes(4))}`);
    await expect(loadCachedCardImage({ plix_id: 'rec_none_1' }, 'front', 0)).resolves.toBeNull();
  });

  test('no folder, a plain browser, or an id that would leave the folder: no answer', async () => {
    await expect(loadCachedCardImage({ plix_id: 'rec_x_1' }, 'front', 0)).resolves.toBeNull();
    installFakePlatform({ files: { '/home/user/Documents/PLIX CARDWRIGHT/x_Front.png': bytes(2) } });
    await expect(loadCachedCardImage({ plix_id: 'rec_x_1' }, 'front', 0)).resolves.toBeNull();
    await expect(loadCachedCardImage({ plix_id: '../x' }, 'front', 0)).resolves.toBeNull();
  });
});

describe('readFileAsDataUrl', () => {
  test('a file of several 8,192-byte slices converts whole; the type follows the extension', async () => {
    const data = bytes(8192 * 3 + 5);
    installFakePlatform({ files: { '/tmp/a.PNG': data, '/tmp/b.webp': bytes(1) } });
    await expect(readFileAsDataUrl('/tmp/a.PNG')).resolves.toBe(`data:image/png;base64,${b64(data)}`);
    await expect(readFileAsDataUrl('/tmp/b.webp')).resolves.toMatch(/^data:image\/jpeg;/);
    await expect(readFileAsDataUrl('/tmp/b.webp', true)).resolves.toMatch(/^data:image\/webp;/);
    await expect(readFileAsDataUrl('/tmp/missing.png')).rejects.toThrow();
  });
  test.each([['x.Jpeg', 'image/jpeg'], ['x', 'image/jpeg'], ['a.png/b', 'image/jpeg'], ['x.gif', 'image/jpeg']])('%s → %s', (path, type) => {
    expect(imageMimeType(path)).toBe(type);
  });
});
