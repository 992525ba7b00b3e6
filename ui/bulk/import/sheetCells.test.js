import { describe, expect, test } from 'vitest';
import { normalizeSheetCells, rewriteCellText, formatDateCell } from './sheetCells.js';

// The default locale's decimal mark ("." in en-US, "," in de-DE, "٫" in ar-EG); the digits
// and the minus sign stay ASCII whatever the locale.
const mark = new Intl.NumberFormat().formatToParts(1.5).find((part) => part.type === 'decimal').value;

describe('rewriteCellText', () => {
  test.each([
    ['1.5e3', '1500'],
    [' -2E2 ', '-200'],
    ['1.23456E+11', '123456000000'],
    ['1.23456789e-1', `0${mark}123`],
    ['2024-1-5', '05/01/2024'],
    ['2024/1-5', '05/01/2024'],
    ['2024/12/31', '31/12/2024'],
    ['2024-13-45', '45/13/2024'],
    ['5.6.2024', '05/06/2024'],
    ['5 6 2024', '05/06/2024'],
    ['05-06-2024', '05/06/2024'],
    ['5/1/24', '5/1/24'],
    ['24-1-5', '24-1-5'],
    ['5.6.20245', '5.6.20245'],
    ['Class 10', 'Class 10'],
    ['  kept as typed  ', '  kept as typed  '],
    ['e5', 'e5'],
  ])('%j gives %j', (text, expected) => {
    expect(rewriteCellText(text)).toBe(expected);
  });
});

test.each([
  [Date.UTC(2024, 0, 5), '05/01/2024'],
  // A midnight shifted by a time zone east or west of UTC stays on its day.
  [Date.UTC(2024, 0, 4, 18, 30), '05/01/2024'],
  [Date.UTC(2024, 0, 5, 5), '05/01/2024'],
])('date %s reads as %s', (ms, text) => {
  expect(formatDateCell(new Date(ms))).toBe(text);
});

test('normalizeSheetCells rewrites numbers, dates and texts and skips settings', () => {
  const sheet = {
    '!ref': 'A1:F1',
    '!cols': [{ wch: 5 }],
    A1: { t: 'n', v: 987654321012, w: '9.87654E+11' },
    B1: { t: 'n', v: 1234, w: '1,234' },
    C1: { t: 'n', v: 12.34567 },
    D1: { t: 'd', v: new Date(Date.UTC(2024, 0, 5)), w: '1/5/24' },
    E1: { t: 's', v: '2024-1-5' },
    F1: { t: 's', v: 'Asha', w: 'Asha' },
    G1: null,
    H1: { t: 'd', v: new Date(Number.NaN), w: 'not a date' },
    I1: { t: 'n', v: Number.NaN },
    J1: { t: 'n', v: Number.POSITIVE_INFINITY },
  };
  normalizeSheetCells(sheet);
  expect(sheet.A1.w).toBe('987654321012');
  expect(sheet.B1.w).toBe('1,234');
  expect(sheet.C1.w).toBe(`12${mark}346`);
  expect(sheet.D1.w).toBe('05/01/2024');
  expect(sheet.E1.w).toBe('05/01/2024');
  expect(sheet.F1.w).toBe('Asha');
  expect(sheet['!cols']).toEqual([{ wch: 5 }]);
  // An invalid date and a number that is not finite keep what they show (never "NaN/NaN/NaN" or "∞").
  expect(sheet.H1.w).toBe('not a date');
  expect(sheet.I1.w).toBeUndefined();
  expect(sheet.J1.w).toBeUndefined();
});
