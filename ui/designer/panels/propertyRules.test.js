import { describe, expect, test } from 'vitest';
import {
  SHADOW_ROWS, addedRow, appendedTag, customTag, deletedRow, movedRow, propertySections, rowKey, rowWithField,
  shadowStepped, shadowTyped, slidStrokeWidth, steppedFontSize, typedFontSize, typedStrokeWidth, wholeNumber,
} from './propertyRules.js';

const [blur, offsetX] = SHADOW_ROWS;
const COMMON = ['alignment', 'rotation', 'flip'];

describe('property sections', () => {
  test.each([
    [{ type: 'text' }, ['color', 'content', 'placeholders', 'fontStyling']],
    [{ type: 'photo' }, ['photoFrame', 'bgRemover', 'cornerRoundness']],
    [{ type: 'photo', photoShape: 'rect' }, ['photoFrame', 'bgRemover', 'cornerRoundness']],
    [{ type: 'photo', photoShape: 'circle' }, ['photoFrame', 'bgRemover']],
    [{ type: 'image' }, ['bgRemover', 'cornerRoundness', 'imageActions', 'color']],
    [{ type: 'signature' }, ['bgRemover', 'cornerRoundness']],
    [{ type: 'signature', isErasedShape: true }, ['bgRemover', 'cornerRoundness', 'color']],
    [{ type: 'shape' }, ['cornerRoundness', 'color']],
    [{ type: 'qr' }, ['cornerRoundness', 'color', 'content']],
    [{ type: 'barcode' }, ['cornerRoundness', 'color', 'content']],
    [{ type: 'table' }, ['color', 'fontStyling', 'table']],
    [{ type: 'custom_shape' }, ['color', 'customShape']],
  ])('%o shows its own sections', (el, own) => {
    expect(propertySections(el)).toEqual([...COMMON, ...own, 'lockMerge']);
  });

  test('no element shows none', () => {
    expect(propertySections(null)).toEqual([]);
  });
});

describe('placeholders', () => {
  test.each([
    ['', '{Name}', '{Name}'],
    [undefined, '{Name}', '{Name}'],
    ['{Name}', '{Name}', '{Name} {Name}'],
    ['Hello', '{DOB}', 'Hello {DOB}'],
  ])('appending to %o: %s gives %s', (content, tag, expected) => {
    expect(appendedTag(content, tag)).toBe(expected);
  });

  test.each([
    ['Custom Field', '{Custom Field}'],
    ['  { Valid Upto }  ', '{Valid Upto}'],
    ['{{Shift}}', '{Shift}'],
    ['   ', null],
    ['', null],
    [null, null],
  ])('the answer %o gives the tag %o', (answer, tag) => {
    expect(customTag(answer)).toBe(tag);
  });
});

describe('number fields', () => {
  test.each([
    ['▲ on Blur at 30 stays 30', () => shadowStepped(blur, 30, 1), 30],
    ['▼ on unset Blur starts from 4', () => shadowStepped(blur, undefined, -1), 3],
    ['▼ on Offset X at -30 stays', () => shadowStepped(offsetX, -30, -1), -30],
    ['typed -45 into Offset X', () => shadowTyped(offsetX, '-45'), -30],
    ['typed junk into Blur', () => shadowTyped(blur, 'x'), 0],
    ['font size typed 300 is kept', () => typedFontSize('300'), 300],
    ['font size typed 0', () => typedFontSize('0'), 14],
    ['font size unreadable', () => typedFontSize(''), 14],
    ['font size "-" at 4', () => steppedFontSize(4, -1), 4],
    ['font size "+" at 200', () => steppedFontSize(200, 1), 200],
    ['stroke width field 25', () => typedStrokeWidth('25'), 20],
    ['stroke width field junk', () => typedStrokeWidth('x'), 1],
    ['stroke width slider junk', () => slidStrokeWidth(''), 1],
    ['rotation 400 is not clamped', () => wholeNumber('400', 0), 400],
    ['rotation 12.9 is whole', () => wholeNumber('12.9', 0), 12],
  ])('%s', (_name, run, expected) => {
    expect(run()).toBe(expected);
  });
});

describe('table rows', () => {
  const rows = [{ id: 'a', label: 'A', value: '1' }, { id: 'b', label: 'B', value: '2' }, { label: 'C', value: '3' }];

  test('added rows never repeat an id within one millisecond', () => {
    let list = addedRow(rows, 1700);
    list = addedRow(list, 1700);
    list = addedRow(list, 1700);
    expect(list.slice(3)).toEqual([
      { id: 'row_1700', label: 'New Field', value: '{VALUE}' },
      { id: 'row_1700_2', label: 'New Field', value: '{VALUE}' },
      { id: 'row_1700_3', label: 'New Field', value: '{VALUE}' },
    ]);
    expect(addedRow(undefined, 5)).toEqual([{ id: 'row_5', label: 'New Field', value: '{VALUE}' }]);
  });

  test('moves, deletes and field edits leave the given list alone', () => {
    expect(movedRow(rows, 1, -1).map((r) => r.label)).toEqual(['B', 'A', 'C']);
    expect(movedRow(rows, 1, 1).map((r) => r.label)).toEqual(['A', 'C', 'B']);
    expect(movedRow(rows, 0, -1)).toBeNull();
    expect(movedRow(rows, 2, 1)).toBeNull();
    expect(deletedRow(rows, 1).map((r) => r.label)).toEqual(['A', 'C']);
    expect(rowWithField(rows, 2, 'label', 'Roll')[2]).toEqual({ label: 'Roll', value: '3' });
    expect(rows.map((r) => r.label)).toEqual(['A', 'B', 'C']);
  });

  test('a row without an id is keyed by its position', () => {
    expect(rows.map(rowKey)).toEqual(['a', 'b', 'trow_2']);
  });
});
