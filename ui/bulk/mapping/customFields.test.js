import { describe, expect, test, vi } from 'vitest';
import { addCustomField, CUSTOM_FIELD_FORM_DEFAULTS, removeMappableField, resetMapping } from './customFields.js';

describe('addCustomField', () => {
  const now = () => 1700000000123;
  test('the form\'s field is appended with its id, both sides, the default font and its name as content', () => {
    const existing = [{ id: 'custom_1', name: 'Old' }];
    const form = { ...CUSTOM_FIELD_FORM_DEFAULTS, name: 'Employee ID', side: 'back', x: 10 };
    const list = addCustomField(existing, form, 'Poppins', now);
    expect(list).not.toBe(existing);
    expect(existing).toHaveLength(1);
    expect(list[1]).toEqual({
      ...form, id: 'custom_1700000000123', side: 'back', targetSide: 'back', fontFamily: 'Poppins', content: 'Employee ID',
    });
  });

  test.each([
    ['a chosen font is kept', { fontFamily: 'Kalam' }, { fontFamily: 'Kalam', side: 'front', targetSide: 'front' }],
    ['no side means the front', { side: '' }, { side: 'front', targetSide: 'front' }],
  ])('%s', (_, change, expected) => {
    const [field] = addCustomField([], { ...CUSTOM_FIELD_FORM_DEFAULTS, name: 'X', ...change }, 'Inter', now);
    expect(field).toMatchObject(expected);
  });

  test.each(['', '   ', undefined])('a blank name (%j) adds nothing', (name) => {
    expect(addCustomField([], { ...CUSTOM_FIELD_FORM_DEFAULTS, name }, 'Inter', now)).toBeNull();
  });
});

describe('removeMappableField', () => {
  // Frozen: the operation gives new values and changes none in place.
  const state = Object.freeze({
    hiddenFieldIds: Object.freeze(['old']),
    customFields: Object.freeze([{ id: 'custom_1' }, { id: 'custom_2' }, { id: 'custom_lbl_5_0_ab' }, { id: 'custom_val_5_0_ab' }]),
    fieldMap: Object.freeze({ tbl__row__r1: 'Name', custom_1: 'Roll', photo: 'Photo', keep: 'Class' }),
  });
  test.each([
    ['a table row is hidden', 'tbl__row__r1', ['old', 'tbl__row__r1'], ['custom_1', 'custom_2', 'custom_lbl_5_0_ab', 'custom_val_5_0_ab']],
    ['a custom field leaves the list', 'custom_1', ['old'], ['custom_2', 'custom_lbl_5_0_ab', 'custom_val_5_0_ab']],
    ['a template field is hidden', 'photo', ['old', 'photo'], ['custom_1', 'custom_2', 'custom_lbl_5_0_ab', 'custom_val_5_0_ab']],
    ['a custom table\'s row is a row', 'custom_t__row__0', ['old', 'custom_t__row__0'],
      ['custom_1', 'custom_2', 'custom_lbl_5_0_ab', 'custom_val_5_0_ab']],
    ['a placed value field takes its label with it', 'custom_val_5_0_ab', ['old'], ['custom_1', 'custom_2']],
    ['a placed label goes alone', 'custom_lbl_5_0_ab', ['old'], ['custom_1', 'custom_2', 'custom_val_5_0_ab']],
  ])('%s and its mapping goes', (_, id, hidden, custom) => {
    const next = removeMappableField(id, state);
    expect(next.hiddenFieldIds).toEqual(hidden);
    expect(next.customFields.map((f) => f.id)).toEqual(custom);
    expect(Object.hasOwn(next.fieldMap, id)).toBe(false);
    expect(next.fieldMap.keep).toBe('Class');
  });
});

test('resetMapping empties the map and the custom fields', () => {
  const setFieldMap = vi.fn();
  const setCustomFields = vi.fn();
  resetMapping({ setFieldMap, setCustomFields });
  expect(setFieldMap).toHaveBeenCalledWith({});
  expect(setCustomFields).toHaveBeenCalledWith([]);
});
