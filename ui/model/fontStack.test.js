import fs from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { SCRIPT_FALLBACK_FAMILIES, fontFamilyNames, withScriptFallback } from './fontStack.js';

const FALLBACK = SCRIPT_FALLBACK_FAMILIES.map((name) => `"${name}"`).join(', ');

describe('a card font falls back to the fonts of every script', () => {
  it.each([
    ['the default text font', 'Arial, sans-serif', 'Arial, sans-serif'],
    // Without a generic family the script fonts would draw the digits of "Roll No 12".
    ['a font without a generic family', 'Arial', 'Arial, sans-serif'],
    ['a serif stack keeps its own generic family', '"Times New Roman", serif', '"Times New Roman", serif'],
    ['generic families in any letter case', 'Consolas, MONOSPACE', 'Consolas, MONOSPACE'],
    ['a quoted family holding a comma stays one family', "'Hind, Light', cursive", "'Hind, Light', cursive"],
    ['no font at all', '', 'sans-serif'],
    ['an unset font', undefined, 'sans-serif'],
  ])('%s', (_, family, chosen) => {
    expect(withScriptFallback(family)).toBe(`${chosen}, ${FALLBACK}`);
  });

  it('draws emoji only where no text font has a glyph: the emoji families come last', () => {
    const names = fontFamilyNames(withScriptFallback('Arial')).map((name) => name.replace(/"/g, ''));
    expect(names.indexOf('Noto Sans Devanagari')).toBeGreaterThan(names.indexOf('sans-serif'));
    expect(names.slice(-2)).toEqual(['Segoe UI Emoji', 'Noto Color Emoji']);
  });
});

describe('the page font', () => {
  it('ends with the same fallback families as the card fonts, the emoji fonts right after its generic family', () => {
    const css = fs.readFileSync(path.join(__dirname, '..', 'index.css'), 'utf8');
    const fallback = /--font-fallback:([^;]+);/.exec(css)[1];
    expect(fontFamilyNames(fallback).map((name) => name.replace(/'/g, ''))).toEqual([...SCRIPT_FALLBACK_FAMILIES]);
    // The emoji fonts come right after the generic family, so that an emoji of the interface finds
    // its font without a look-up of every script family first; digits and Latin are drawn by
    // Inter or sans-serif before the emoji fonts are asked.
    const main = fontFamilyNames(/--font-main:([^;]+);/.exec(css)[1]).map((name) => name.replace(/'/g, ''));
    expect(main).toEqual(['Inter', 'system-ui', '-apple-system', 'sans-serif', 'Noto Color Emoji', 'Segoe UI Emoji', 'var(--font-fallback)']);
  });
});
