import { describe, expect, it } from 'vitest';
import { asBytes, base64ToBytes, base64ToBytesPortable, bytesToBase64, bytesToBase64Portable } from './base64.js';

function randomBytes(length) {
  const bytes = new Uint8Array(length);
  for (let i = 0; i < length; i += 1) bytes[i] = (i * 7919 + (i >> 3)) & 0xff;
  return bytes;
}

describe('base64 over the bridge', () => {
  const sizes = [0, 1, 2, 3, 0x8000 - 1, 0x8000, 0x8000 + 1, 1 << 20];

  it.each(sizes)('%i bytes agree with the standard encoding both ways', (size) => {
    const bytes = randomBytes(size);
    const expected = Buffer.from(bytes).toString('base64');
    for (const [encode, decode] of [[bytesToBase64, base64ToBytes], [bytesToBase64Portable, base64ToBytesPortable]]) {
      expect(encode(bytes)).toBe(expected);
      // Compared as buffers: a deep comparison of a megabyte element by element takes seconds.
      expect(Buffer.from(decode(expected)).equals(Buffer.from(bytes))).toBe(true);
    }
  });

  it('takes typed-array views at their own offset', () => {
    const buffer = new Uint8Array([9, 1, 2, 3, 9]).buffer;
    expect(asBytes(new Uint8Array(buffer, 1, 3))).toEqual(new Uint8Array([1, 2, 3]));
    expect(asBytes(new DataView(buffer, 1, 3))).toEqual(new Uint8Array([1, 2, 3]));
    expect(asBytes(buffer)).toEqual(new Uint8Array([9, 1, 2, 3, 9]));
  });

  it.each([[[1, 2]], ['text'], [null]])('refuses %j as bytes', (value) => {
    expect(() => asBytes(value)).toThrow(TypeError);
  });
});
