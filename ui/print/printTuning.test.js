import { describe, expect, test } from 'vitest';
import { applyLayoutDefaults } from './layoutDefaults.js';
import { resolvePrintOrientation } from './printOrientation.js';
import { initialPrintTuning, tuningEntryValue, withTuningEntry } from './printTuning.js';
import { printLayouts } from './printLayouts.js';

describe('layouts and the initial tuning', () => {
  test('five layouts in the order the page offers them', () => {
    expect(printLayouts.map((l) => [l.id, l.iconName])).toEqual([
      ['a4-grid', 'grid-3x3'], ['layout-4x6', 'panels-top-left'], ['pvc-direct', 'file-text'],
      ['a4-4x6-card', 'grid-3x3'], ['paper-4x6-1card', 'file-text'],
    ]);
    expect(printLayouts[3].name).toBe('A4 - 4x6 Card (4 Cards)');
    expect(printLayouts.every((l) => typeof l.icon === 'object' || typeof l.icon === 'function')).toBe(true);
  });

  test('initial tuning, a fresh record on every call', () => {
    const a = initialPrintTuning();
    expect(a).toEqual({
      marginTop: 0, marginLeft: 0, marginTopBack: '', marginLeftBack: '', gapX: 15, gapY: 1.5,
      cardMargin: 0, cardMarginX: 0, cardMarginY: 0, rotation: 90, copies: 1, flipBack: true,
    });
    a.marginTop = 3;
    expect(initialPrintTuning().marginTop).toBe(0);
  });
});

describe('tuning entries', () => {
  test.each([
    ['marginTop', '-3.5', -3.5],
    ['marginTop', '', 0],
    ['marginTop', 'abc', 0],
    ['marginTop', '150', 150], // no upper bound enforced on entry
    ['marginTopBack', '', ''],
    ['marginTopBack', '  ', ''],
    ['marginLeftBack', '0', 0],
    ['marginLeftBack', 'x', 0],
    ['gapX', '-2', 0],
    ['gapY', '2.5', 2.5],
    ['gapY', '', 0],
    ['cardMarginX', '-1', 0],
    ['cardMarginY', '1.5', 1.5],
  ])('%s typed %j is stored as %j', (field, text, stored) => {
    expect(tuningEntryValue(field, text)).toBe(stored);
  });

  test('an entry replaces one field and keeps the others', () => {
    const t = withTuningEntry(initialPrintTuning(), 'gapX', '4');
    expect(t.gapX).toBe(4);
    expect(t.gapY).toBe(1.5);
  });
});

describe('print orientation', () => {
  test.each([
    ['landscape', { orientation: 'portrait' }, 'landscape'],
    ['portrait', { orientation: 'landscape' }, 'portrait'],
    [null, { orientation: 'LandScape' }, 'landscape'],
    [null, { orientation: 'portrait', dimensions: { width: 500, height: 350 } }, 'portrait'],
    [null, { dimensions: { width: '500', height: '350' } }, 'landscape'],
    [null, { dimensions: { width: 500, height: 0 } }, 'portrait'],
    [null, { dimensions: { width: 350, height: 500 } }, 'portrait'],
    [undefined, undefined, 'portrait'],
  ])('detected %j with design %j gives %s', (detected, design, expected) => {
    expect(resolvePrintOrientation(detected, design)).toBe(expected);
  });
});

describe('layout defaults', () => {
  test.each([
    ['a4-grid', 'portrait', 90, 15, 1.5],
    ['a4-grid', 'landscape', 0, 15, 1.5],
    ['a4-4x6-card', 'portrait', 0, 4, 4],
    ['a4-4x6-card', 'landscape', 90, 4, 4],
    ['layout-4x6', 'portrait', 0, 4, 4],
    ['layout-4x6', 'landscape', 90, 4, 4],
    ['pvc-direct', 'portrait', 0, 0, 0],
    ['pvc-direct', 'landscape', 0, 0, 0],
    ['paper-4x6-1card', 'portrait', 0, 0, 0],
    ['paper-4x6-1card', 'landscape', 0, 0, 0],
  ])('%s with %s cards: rotation %d, gaps %d and %d', (layout, orientation, rotation, gapX, gapY) => {
    const typed = {
      ...initialPrintTuning(), marginTop: 3, marginLeft: -2, marginTopBack: 1, marginLeftBack: 0,
      rotation: 45, gapX: 9, gapY: 9, cardMarginX: 2, cardMarginY: 1, copies: 4, flipBack: false,
    };
    expect(applyLayoutDefaults(layout, orientation, typed)).toEqual({
      ...typed, marginTop: 0, marginLeft: 0, marginTopBack: '', marginLeftBack: '',
      detectedFolderOrientation: orientation, rotation, gapX, gapY,
    });
  });

  test('a front top margin of 3 on a4-grid is gone after layout-4x6 and back to a4-grid', () => {
    let t = applyLayoutDefaults('a4-grid', 'portrait', initialPrintTuning());
    t = withTuningEntry(t, 'marginTop', '3');
    t = applyLayoutDefaults('layout-4x6', 'portrait', t);
    t = applyLayoutDefaults('a4-grid', 'portrait', t);
    expect([t.marginTop, t.gapX, t.gapY, t.rotation]).toEqual([0, 15, 1.5, 90]);
  });
});

describe('the card\'s part of the tuning', () => {
  test('margins and gaps leave it the same object; a field the card reads makes a new one; absent fields stay absent', async () => {
    const { cardTuningOf } = await import('./cardTuning.js');
    const base = initialPrintTuning();
    const part = cardTuningOf(base);
    expect(part).toEqual({ rotation: 90, flipBack: true, cardMarginX: 0, cardMarginY: 0, cardMargin: 0 });
    expect(cardTuningOf({ ...base, marginTop: 4, gapX: 2, copies: 5 })).toBe(part);
    expect(cardTuningOf({ ...base, rotation: 0 })).toEqual({ ...part, rotation: 0 });
    expect(cardTuningOf({ cardMargin: 1.5 })).toEqual({ cardMargin: 1.5 });
  });
});
