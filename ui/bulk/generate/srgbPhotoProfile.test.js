import { describe, expect, test } from 'vitest';
import { iccProfileDescription, withoutSrgbProfile } from './srgbPhotoProfile.js';

const bytesOf = (text) => Array.from(text, (c) => c.charCodeAt(0));
const u32 = (n) => [(n >>> 24) & 0xff, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff];

/** An ICC profile holding only its header and a "desc" tag of the given form. */
function profile(description, form = 'mluc') {
  let tag;
  if (form === 'mluc') {
    const text = Array.from(description).flatMap((c) => [0, c.charCodeAt(0)]);
    tag = [...bytesOf('mluc'), 0, 0, 0, 0, ...u32(1), ...u32(12), ...bytesOf('enUS'), ...u32(text.length), ...u32(28), ...text];
  } else {
    tag = [...bytesOf('desc'), 0, 0, 0, 0, ...u32(description.length + 1), ...bytesOf(description), 0];
  }
  const header = new Array(128).fill(0);
  const table = [...u32(1), ...bytesOf('desc'), ...u32(144), ...u32(tag.length)];
  return [...header, ...table, ...tag];
}

/** A JPEG segment: marker, length, payload. */
const segment = (marker, payload) => [0xff, marker, ((payload.length + 2) >> 8) & 0xff, (payload.length + 2) & 0xff, ...payload];
const iccSegment = (data, order = 1, count = 1) => segment(0xe2, [...bytesOf('ICC_PROFILE'), 0, order, count, ...data]);
const APP0 = segment(0xe0, bytesOf('JFIF\0\x01\x01\0\0\x01\0\x01\0\0'));
const DQT = segment(0xdb, new Array(65).fill(7));
// The scan: its header, then entropy-coded bytes that hold what looks like markers, then the end.
const SCAN = [...segment(0xda, [1, 1, 0, 0, 63, 0]), 0x12, 0xff, 0x00, 0xff, 0xe2, 0x00, 0x05, 0x34, 0xff, 0xd9];
const jpeg = (...segments) => Uint8Array.from([0xff, 0xd8, ...segments.flat(), ...SCAN]);

describe('withoutSrgbProfile', () => {
  const srgb = profile('sRGB');
  const cases = [
    ['an sRGB profile (ICC 4 text) is left out', jpeg(APP0, iccSegment(srgb), DQT), jpeg(APP0, DQT)],
    ['an sRGB profile (ICC 2 text) is left out', jpeg(APP0, iccSegment(profile('sRGB IEC61966-2.1', 'desc')), DQT), jpeg(APP0, DQT)],
    ['every chunk of a profile split in two is left out', jpeg(APP0, iccSegment(srgb.slice(100), 2, 2), iccSegment(srgb.slice(0, 100), 1, 2), DQT), jpeg(APP0, DQT)],
    ['a wide-gamut profile is kept', jpeg(APP0, iccSegment(profile('Display P3')), DQT), null],
    ['a name holding sRGB only inside a word is no sRGB', jpeg(iccSegment(profile('scRGB')), DQT), null],
    ['a photo without a profile is kept', jpeg(APP0, DQT), null],
    ['a profile with no description is kept', jpeg(iccSegment(new Array(140).fill(0)), DQT), null],
    ['a segment running past the end is kept as it is', Uint8Array.from([0xff, 0xd8, ...iccSegment(srgb).slice(0, 60)]), null],
    ['a PNG is kept', Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...iccSegment(srgb)]), null],
  ];
  test.each(cases)('%s', (_, input, expected) => {
    const before = Uint8Array.from(input);
    const out = withoutSrgbProfile(input);
    expect(Array.from(out)).toEqual(Array.from(expected ?? before));
    expect(Array.from(input)).toEqual(Array.from(before));
  });
});

test('iccProfileDescription reads both text forms and gives "" for a damaged tag table', () => {
  expect(iccProfileDescription(Uint8Array.from(profile('sRGB')))).toBe('sRGB');
  expect(iccProfileDescription(Uint8Array.from(profile('Adobe RGB (1998)', 'desc')))).toBe('Adobe RGB (1998)');
  const damaged = Uint8Array.from(profile('sRGB'));
  damaged.set(u32(5000), 136); // the tag's offset points past the end
  expect(iccProfileDescription(damaged)).toBe('');
});
