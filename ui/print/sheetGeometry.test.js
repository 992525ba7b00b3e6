import { describe, expect, test } from 'vitest';
import { initialPrintTuning } from './printTuning.js';
import { applyLayoutDefaults } from './layoutDefaults.js';
import { pageSlots, sheetGeometry, sideMargins } from './sheetGeometry.js';

const tuned = (layout, orientation, extra = {}) => ({ ...applyLayoutDefaults(layout, orientation, initialPrintTuning()), ...extra });

function near(actual, expected) {
  for (const [key, value] of Object.entries(expected)) {
    if (typeof value === 'number') expect(actual[key], key).toBeCloseTo(value, 6);
    else expect(actual[key], key).toEqual(value);
  }
}

describe('sheet geometry by layout', () => {
  test.each([
    ['a4-grid defaults, portrait', 'a4-grid', 'portrait', {}, 0,
      { slotWidth: 89, slotHeight: 57, pageWidth: 210, pageHeight: 297, rows: 5, slotsPerPage: 10, gridWidth: 193, gridHeight: 291, topOffset: 3, pageCount: 1, pageSize: 'A4 portrait', pageAlignment: 'flex-start' }],
    ['a4-grid unturned portrait', 'a4-grid', 'portrait', { rotation: 0 }, 7,
      { slotWidth: 57, slotHeight: 89, rows: 3, slotsPerPage: 6, gridHeight: 270, topOffset: 13.5, pageCount: 2 }],
    ['a4-grid extra vertical margin 2', 'a4-grid', 'portrait', { cardMarginY: 2 }, 8,
      { slotHeight: 61, rows: 4, slotsPerPage: 8, pageCount: 1 }],
    ['a4-grid no vertical gap', 'a4-grid', 'portrait', { gapY: 0 }, 0, { rows: 5, slotsPerPage: 10, gridHeight: 285, topOffset: 6 }],
    // Five rows of 57 and four gaps of 3 fill the 297 exactly: the last row needs no gap below it.
    ['a4-grid rows filling the page exactly', 'a4-grid', 'portrait', { gapY: 3 }, 10, { rows: 5, slotsPerPage: 10, gridHeight: 297, topOffset: 0, pageCount: 1 }],
    ['a4-grid landscape cards', 'a4-grid', 'landscape', {}, 11, { slotWidth: 89, slotHeight: 57, rows: 5, pageCount: 2 }],
    ['a4-grid slot taller than the page', 'a4-grid', 'portrait', { cardMarginY: 200 }, 3,
      { slotHeight: 457, rows: 1, slotsPerPage: 2, pageCount: 2, topOffset: 0 }],
    ['layout-4x6 portrait', 'layout-4x6', 'portrait', {}, 3,
      { slotWidth: 57, slotHeight: 89, pageWidth: 152.4, pageHeight: 101.6, rows: 1, slotsPerPage: 2, gridWidth: 118, topOffset: 6.3, pageCount: 2, pageSize: '152.4mm 101.6mm' }],
    ['a4-4x6-card portrait', 'a4-4x6-card', 'portrait', {}, 5,
      { slotWidth: 92, slotHeight: 138, rows: 2, slotsPerPage: 4, gridWidth: 188, gridHeight: 280, topOffset: 8.5, pageCount: 2, pageSize: 'A4 portrait' }],
    ['pvc-direct portrait', 'pvc-direct', 'portrait', {}, 3,
      { slotWidth: 54, slotHeight: 86, pageWidth: 54, pageHeight: 86, slotsPerPage: 1, pageCount: 3, pageSize: '54mm 86mm', pageAlignment: 'center' }],
    ['pvc-direct with extra margins of 1', 'pvc-direct', 'portrait', { cardMarginX: 1, cardMarginY: 1 }, 1,
      { slotWidth: 56, slotHeight: 88, pageSize: '56mm 88mm' }],
    ['paper-4x6-1card landscape', 'paper-4x6-1card', 'landscape', {}, 2,
      { slotWidth: 138, slotHeight: 92, pageWidth: 152.4, pageHeight: 101.6, pageSize: '152.4mm 101.6mm', pageCount: 2 }],
    ['paper-4x6-1card portrait', 'paper-4x6-1card', 'portrait', {}, 0,
      { slotWidth: 92, slotHeight: 138, pageWidth: 101.6, pageHeight: 152.4, pageSize: '101.6mm 152.4mm', pageCount: 1 }],
  ])('%s', (_name, layout, orientation, extra, records, expected) => {
    near(sheetGeometry(layout, tuned(layout, orientation, extra), orientation, records), expected);
  });

  test('only the tuning rotation turns cards: a design rotation is not an input, text "90" is a quarter turn', () => {
    const g = sheetGeometry('a4-grid', { ...tuned('a4-grid', 'portrait'), rotation: '90' }, 'portrait', 0);
    expect([g.slotWidth, g.slotHeight]).toEqual([89, 57]);
    const h = sheetGeometry('a4-grid', { ...tuned('a4-grid', 'portrait'), rotation: 270 }, 'portrait', 0);
    expect([h.slotWidth, h.slotHeight]).toEqual([57, 89]);
  });
});

describe('side margins', () => {
  test.each([
    [{ marginTop: 4, marginLeft: 2, marginTopBack: '', marginLeftBack: '' }, { top: 4, left: 2 }],
    [{ marginTop: 4, marginLeft: 2 }, { top: 4, left: 2 }],
    [{ marginTop: 4, marginLeft: 2, marginTopBack: 0, marginLeftBack: -1 }, { top: 0, left: -1 }],
  ])('back of %j', (tuning, back) => {
    expect(sideMargins(tuning, 'back')).toEqual(back);
    expect(sideMargins(tuning, 'front')).toEqual({ top: 4, left: 2 });
  });
});

describe('pages and slots', () => {
  const records = Array.from({ length: 11 }, (_, i) => ({ plix_id: `r${i}` }));
  const grid = sheetGeometry('a4-grid', tuned('a4-grid', 'portrait'), 'portrait', records.length);

  test('the eleventh record: top-left on the second page\'s front, top-right on its back', () => {
    const front = pageSlots(records, grid, 1, 'front');
    expect(front.map((s) => s.index)).toEqual([10, null, null, null, null, null, null, null, null, null]);
    const back = pageSlots(records, grid, 1, 'back');
    expect(back.map((s) => s.index)).toEqual([null, 10, null, null, null, null, null, null, null, null]);
    expect(back[1].record).toBe(records[10]);
  });

  test('each row\'s two cards change places on the back of a full page', () => {
    expect(pageSlots(records, grid, 0, 'back').map((s) => s.index)).toEqual([1, 0, 3, 2, 5, 4, 7, 6, 9, 8]);
    expect(pageSlots(records, grid, 0, 'front').map((s) => s.index)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
  });

  test('single-card layouts keep the order on the back', () => {
    const pvc = sheetGeometry('pvc-direct', tuned('pvc-direct', 'portrait'), 'portrait', 3);
    expect([0, 1, 2].map((p) => pageSlots(records.slice(0, 3), pvc, p, 'back')[0].index)).toEqual([0, 1, 2]);
  });
});
