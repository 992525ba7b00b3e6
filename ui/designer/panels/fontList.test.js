import { describe, expect, it } from 'vitest';
import { BUILTIN_FONT_NAMES, FONT_CACHE_KEY, cleanFontListingLine, initialFontList, sortFontNames } from './fontList.js';

function storageWith(text) {
  return { getItem: (key) => (key === FONT_CACHE_KEY ? text : null) };
}

describe('initialFontList', () => {
  it('is the 60 built-in names in character-code order without a cache', () => {
    const list = initialFontList(storageWith(null));
    expect(list).toHaveLength(60);
    expect(list).toEqual(sortFontNames(BUILTIN_FONT_NAMES));
    expect(list.indexOf('MS Gothic')).toBeLessThan(list.indexOf('Malgun Gothic'));
  });

  it.each([
    ['text that is not JSON', '{oops'],
    ['an object', '{"a":1}'],
    ['an empty array', '[]'],
    ['an array of nothing usable', '["", 3, null]'],
  ])('falls back to the built-in names on %s', (_, text) => {
    expect(initialFontList(storageWith(text))).toEqual([...BUILTIN_FONT_NAMES]);
  });

  it('takes a cached list as it stands, keeping only non-empty texts', () => {
    expect(initialFontList(storageWith('["Zeta", "", 7, "Alpha"]'))).toEqual(['Zeta', 'Alpha']);
  });

  it('survives storage that throws', () => {
    expect(initialFontList({ getItem: () => { throw new Error('denied'); } })).toEqual([...BUILTIN_FONT_NAMES]);
  });
});

describe('cleanFontListingLine', () => {
  it.each([
    ['Arial Bold (TrueType)', 'Arial'],
    ['Cambria & Cambria Math (TrueType)\r', 'Cambria'],
    ['  Segoe UI Semibold Italic (TrueType)  ', 'Segoe UI'],
    ['Arial Black (TrueType)', 'Arial'],
    ['Blackadder ITC (TrueType)', 'Blackadder ITC'],
    ['Gill Sans MT BOLD', 'Gill Sans MT'],
    ['Courier 10,12,15', 'Courier 10,12,15'],
    ['', null],
    ['\r', null],
    ['X', null],
    ['__proto', null],
    ['PSPath', null],
    ['(TrueType)', null],
  ])('%j gives %j', (line, expected) => {
    expect(cleanFontListingLine(line)).toBe(expected);
  });
});
