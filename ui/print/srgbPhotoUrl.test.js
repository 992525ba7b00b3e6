import { describe, expect, test } from 'vitest';
import { withoutSrgbProfile } from '../bulk/generate/srgbPhotoProfile.js';
import { withoutSrgbProfileUrl } from './srgbPhotoUrl.js';

const bytesOf = (text) => Array.from(text, (c) => c.charCodeAt(0));
const u32 = (n) => [(n >>> 24) & 0xff, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff];

/** An ICC profile holding only its header and an ICC 4 "desc" tag. */
function profile(description) {
  const text = Array.from(description).flatMap((c) => [0, c.charCodeAt(0)]);
  const tag = [...bytesOf('mluc'), 0, 0, 0, 0, ...u32(1), ...u32(12), ...bytesOf('enUS'), ...u32(text.length), ...u32(28), ...text];
  return [...new Array(128).fill(0), ...u32(1), ...bytesOf('desc'), ...u32(144), ...u32(tag.length), ...tag];
}

const segment = (marker, payload) => [0xff, marker, ((payload.length + 2) >> 8) & 0xff, (payload.length + 2) & 0xff, ...payload];
const iccSegment = (data, order = 1, count = 1) => segment(0xe2, [...bytesOf('ICC_PROFILE'), 0, order, count, ...data]);
// An APP0 of `extra` more bytes moves what follows it to each place within base64's three-byte groups.
const app0 = (extra = 0) => segment(0xe0, [...bytesOf('JFIF\0\x01\x01\0\0\x01\0\x01\0\0'), ...new Array(extra).fill(0)]);
const DQT = segment(0xdb, new Array(65).fill(7));
const SCAN = [...segment(0xda, [1, 1, 0, 0, 63, 0]), 0x12, 0xff, 0x00, 0xff, 0xe2, 0x00, 0x05, 0x34, 0xff, 0xd9];
const jpeg = (...segments) => [0xff, 0xd8, ...segments.flat(), ...SCAN];

const binary = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');
const dataUrl = (bytes, type = 'image/jpeg') => `data:${type};base64,${btoa(binary(bytes))}`;
const bytesOfUrl = (url) => Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), (c) => c.charCodeAt(0));
const srgb = profile('sRGB IEC61966-2.1');

describe('withoutSrgbProfileUrl turns an sRGB profile off and leaves the rest of the photo as it is', () => {
  const cases = [
    ['the marker on the first byte of a group', jpeg(app0(0), iccSegment(srgb), DQT)],
    ['the marker on the second byte of a group', jpeg(app0(1), iccSegment(srgb), DQT)],
    ['the marker on the third byte of a group', jpeg(app0(2), iccSegment(srgb), DQT)],
    ['a profile in two chunks, the second first', jpeg(app0(1), iccSegment(srgb.slice(100), 2, 2), iccSegment(srgb.slice(0, 100), 1, 2), DQT)],
    ['a header longer than the first step read', jpeg(app0(0), segment(0xe1, new Array(60000).fill(1)), segment(0xe1, new Array(60000).fill(2)), iccSegment(srgb), DQT)],
  ];
  test.each(cases)('%s', (_, bytes) => {
    const url = dataUrl(bytes);
    const out = withoutSrgbProfileUrl(url);
    expect(out).not.toBe(url);
    expect(out).toHaveLength(url.length);
    const changed = bytesOfUrl(out);
    // Only the ICC segments' markers differ, now comments, which decoders skip.
    const differs = Array.from(changed).flatMap((b, i) => (b === bytes[i] ? [] : [[i, bytes[i], b]]));
    expect(differs.length).toBeGreaterThan(0);
    for (const [i, before, after] of differs) {
      expect([bytes[i - 1], before, after]).toEqual([0xff, 0xe2, 0xfe]);
    }
    // The photo had a profile to leave out and has none left.
    expect(withoutSrgbProfile(Uint8Array.from(bytes)).length).toBeLessThan(bytes.length);
    expect(Array.from(withoutSrgbProfile(changed))).toEqual(Array.from(changed));
  });
});

describe('withoutSrgbProfileUrl leaves everything else as it is', () => {
  const wide = dataUrl(jpeg(app0(), iccSegment(profile('Adobe RGB (1998)')), DQT));
  const plain = dataUrl(jpeg(app0(), DQT));
  const cut = dataUrl(jpeg(app0(), iccSegment(srgb)).slice(0, 60));
  const png = dataUrl([0x89, 0x50, 0x4e, 0x47, ...iccSegment(srgb)], 'image/png');
  const cases = [
    ['a wide-gamut profile', wide],
    ['a photo without a profile', plain],
    ['a header cut off inside the profile', cut],
    ['a PNG', png],
    ['base64 with line breaks', dataUrl(jpeg(app0(), iccSegment(srgb), DQT)).replace(/(.{76})/g, '$1\n')],
    ['a letter outside base64', `${dataUrl(jpeg(app0(), iccSegment(srgb), DQT)).slice(0, 40)}*AAAA`],
    ['an object URL', 'blob:http://127.0.0.1/0f3e'],
    ['a web address', 'https://example.invalid/photo.jpg'],
    ['no photo', null],
  ];
  test.each(cases)('%s', (_, url) => {
    expect(withoutSrgbProfileUrl(url)).toBe(url);
  });
});
