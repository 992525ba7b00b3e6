import { describe, it, expect } from 'vitest';
import {
  isStaticLabelText, resolveFieldValue, expandExponentNumber, substitutePlaceholders,
  tableRowValue, tableRowFieldId, labelKey, lookupColumn, hasPlaceholder, placeholderNames,
  isLabelEnding,
} from './fieldValues.js';

const text = (id, content) => ({ id, type: 'text', content });

/** The renderers' calling order: resolve, then substitute. */
function fill(element, record, mapped = null, elements = [element]) {
  const value = resolveFieldValue(record, mapped, element, elements);
  return substitutePlaceholders(element, value, record, elements);
}

describe('placeholder, label-ending text and label key', () => {
  it.each([
    ['{Name}', true, ['Name']],
    ['{ Father Name }', true, ['Father Name']],
    ['{}', false, []],
    ['Name', false, []],
    ['{First} {Last}', true, ['First', 'Last']],
  ])('%j', (value, has, names) => {
    expect(hasPlaceholder(value)).toBe(has);
    expect(placeholderNames(value)).toEqual(names);
  });

  it.each([['Roll No:', true], ['Roll No:  \n', true], ['Name: Rahul', false], ['', false]])(
    'isLabelEnding(%j) is %j', (value, expected) => expect(isLabelEnding(value)).toBe(expected),
  );

  it('label key drops colons, white space, hyphens, underscores and quotes', () => {
    expect(labelKey(`Father's  Name:-_"x"`)).toBe('fathersnamex');
  });

  it.each([
    [{ Name: 'Asha' }, 'Name', 'Asha'],
    [{ ' NAME ': 'Asha' }, 'name', 'Asha'],
    [{ Name: '', name: 'Asha' }, 'Name', 'Asha'],
    [{ Name: ' ' }, 'Name', ' '],
    [{ Name: null }, 'Name', undefined],
    [{}, 'constructor', undefined],
  ])('column lookup %j of %j', (record, name, expected) => {
    expect(lookupColumn(record, name)).toBe(expected);
  });
});

describe('isStaticLabelText', () => {
  it.each([
    ['label beside its placeholder', text('a', 'Father Name'), [text('a', 'Father Name'), text('b', '{Father Name}')], true],
    ["Father's Name is not contained in fathername", text('a', "Father's Name"), [text('a', "Father's Name"), text('b', '{Father Name}')], false],
    ['a text holding a placeholder is never static', text('a', '{Name}'), [text('a', '{Name}'), text('b', '{Name}')], false],
    ['a label spanning two placeholders (braces removed from the other key)', text('a', 'Father Name Roll'), [text('a', 'Father Name Roll'), text('b', '{Father Name} {Roll}')], true],
    ['a key of one character', text('a', 'N'), [text('a', 'N'), text('b', '{Name}')], false],
    ['the other element must be a text', text('a', 'Name'), [text('a', 'Name'), { id: 'q', type: 'qr', content: '{Name}' }], false],
    ['the same id does not count', text('a', 'Name'), [text('a', '{Name}')], false],
    ['no element list', text('a', 'Name'), undefined, false],
    ['empty element list', text('a', 'Name'), [], false],
  ])('%s', (_name, element, elements, expected) => {
    expect(isStaticLabelText(element, elements)).toBe(expected);
  });

  it('a custom field named Name beside a text {Name} shows Name even when mapped', () => {
    const custom = { id: 'custom_1', type: 'text', name: 'Name', content: 'Name' };
    const side = [text('n', '{Name}'), custom];
    const record = { Name: 'Asha', Other: 'X' };
    expect(resolveFieldValue(record, 'Other', custom, side)).toBeNull();
    expect(fill(custom, record, 'Other', side)).toBe('Name');
  });

  it('two texts Father Name and {Father Name}: the first always shows Father Name', () => {
    const label = text('l', 'Father Name');
    const side = [label, text('v', '{Father Name}')];
    expect(fill(label, { 'Father Name': 'Ravi' }, 'Father Name', side)).toBe('Father Name');
  });
});

describe('resolveFieldValue', () => {
  it.each([
    ['label-ending text gives nothing', { Roll: '5', 'Roll No': '5' }, 'Roll', text('r', 'Roll No:'), null],
    ['mapped column first', { Student: 'Asha', Name: 'Rahul' }, 'Student', text('n', 'Name: Rahul'), 'Asha'],
    ['mapped column looked up case-insensitively', { ' student ': 'Asha' }, 'Student', text('n', 'x'), 'Asha'],
    ['falls past an empty mapped column', { Student: '', Name: 'Asha' }, 'Student', text('n', '{Name}'), 'Asha'],
    ['an empty mapped column falls back to the placeholder\'s column, looked up as a column', { Student: '', ' name ': 'Asha' }, 'Student', text('n', '{Name}'), 'Asha'],
    ['first placeholder name', { Name: 'Asha' }, null, text('t', '{Name} {Other}'), 'Asha'],
    ['label before the colon', { Name: 'Asha' }, null, text('t', 'Name: Rahul'), 'Asha'],
    ['label of 29 characters is still looked up', { ['L'.repeat(29)]: 'v' }, null, text('t', `${'L'.repeat(29)}: x`), 'v'],
    ['label of 30 characters is not', { ['L'.repeat(30)]: 'v' }, null, text('t', `${'L'.repeat(30)}: x`), null],
    ['id finds a column ignoring case', { Name: 'Asha' }, null, text('name', 'Rahul Sharma'), 'Asha'],
    ['custom_ ids are never column names', { custom_1: 'x' }, null, text('custom_1', 'Rahul'), null],
    ['digit ids are never column names', { 1700000000000: 'x' }, null, text('1700000000000', 'Rahul'), null],
    ['an id that only starts with digits is a column name', { '2nd_name': 'Asha' }, null, text('2nd_name', 'Rahul'), 'Asha'],
    ['numeric digit ids too', { 17: 'x' }, null, { id: 17, type: 'text', content: 'y' }, null],
    ['value as stored (white space is present)', { Name: '  ' }, null, text('t', '{Name}'), '  '],
    ['nothing found', { A: '1' }, null, text('t', 'Hello'), null],
  ])('%s', (_name, record, mapped, element, expected) => {
    expect(resolveFieldValue(record, mapped, element, [element])).toBe(expected);
  });

  it.each([[null], [undefined], ['text'], [['a']]])('record %j gives nothing', (record) => {
    expect(resolveFieldValue(record, 'a', text('a', '{a}'))).toBeNull();
  });

  it('no element gives nothing', () => {
    expect(resolveFieldValue({ a: 1 }, 'a', null)).toBeNull();
  });
});

describe('expandExponentNumber', () => {
  it.each([
    ['9.87654321E+09', '9876543210'],
    ['2.5E-1', '0.25'],
    ['1.5e-4', '0'],
    ['-3E2', '-300'],
    ['  7e3  ', '7000'],
    ['+1.25e1', '12.5'],
    ['1.23456e2', '123.456'],
    ['1.234567e2', '123.457'],
    ['1.2345e0', '1.235'], // half away from zero
    ['-1.2345e0', '-1.235'],
    ['1e21', '1000000000000000000000'], // no grouping, no exponent
    ['1.2E+05', '120000'],
    ['.5e2', '.5e2'],
    ['5.e2', '5.e2'],
    ['12', '12'],
    ['  12  ', '12'],
    ['1e', '1e'],
    ['abc', 'abc'],
    ['1e400', '1e400'], // does not convert to a finite number
    [null, ''],
    [undefined, ''],
    [42, '42'],
  ])('%j gives %j', (value, expected) => {
    expect(expandExponentNumber(value)).toBe(expected);
  });

  it('writes plain ASCII digits with "." whatever the machine locale', () => {
    const out = expandExponentNumber('1.23456789E+07');
    expect(out).toBe('12345678.9');
    expect(out).toMatch(/^[0-9.-]+$/);
  });
});

describe('substitutePlaceholders', () => {
  it.each([
    ['{Name} from Name', text('t', '{Name}'), { Name: 'Asha' }, null, 'Asha'],
    ['exact column name wins over an earlier case-insensitive one', text('t', '{Name}'), { NAME: 'X', Name: 'Asha' }, null, 'Asha'],
    ['{Name} from a trimmed, case-insensitive column', text('t', '{Name}'), { ' NAME ': 'Asha' }, null, 'Asha'],
    ['label-ending text stays', text('t', 'Roll No:'), { 'Roll No': '5' }, 'Roll No', 'Roll No:'],
    ['label-ending text holding a placeholder is filled', text('t', 'Class {Class}:'), { Class: '5' }, null, 'Class 5:'],
    ['padded headers: two placeholders, each from its own column', text('t', '{First} {Last}'), { ' First ': 'Asha', ' Last ': 'Rao' }, null, 'Asha Rao'],
    ['Name: Rahul with mapped Student', text('t', 'Name: Rahul'), { Student: 'Asha' }, 'Student', 'Name: Asha'],
    ['Name: Rahul through its label', text('t', 'Name: Rahul'), { Name: 'Asha' }, null, 'Name: Asha'],
    ['leading spaces and space before colon kept', text('t', '  Name : Rahul'), { Name: 'Asha' }, null, '  Name : Asha'],
    ['plain sample replaced by the value', text('t', 'Rahul Sharma'), { X: 'Asha' }, 'X', 'Asha'],
    ['plain sample kept without a value', text('t', 'Rahul Sharma'), { X: 'Asha' }, null, 'Rahul Sharma'],
    ['placeholders fall back to the resolved value', text('t', '{First} {Last}'), { Full: 'Asha Rao', First: 'Asha' }, 'Full', 'Asha Asha Rao'],
    ['placeholder without column or value disappears', text('t', '{Photo No}'), { A: '1' }, null, ''],
    ['exponent cell written out', text('t', '{Mobile}'), { Mobile: '9.87654321E+09' }, null, '9876543210'],
    ['exponent resolved value written out in a placeholder', text('t', 'Tel {Mobile}'), { Phone: '9.87654321E+09' }, 'Phone', 'Tel 9876543210'],
    ['exponent resolved value written out after a label', text('t', 'Mobile: 000'), { Mobile: '9.87654321E+09' }, null, 'Mobile: 9876543210'],
    ['label of 25 characters not kept', text('t', `${'a'.repeat(25)}: x`), { M: 'v' }, 'M', 'v'],
    ['label of 24 characters kept', text('t', `${'a'.repeat(24)}: x`), { M: 'v' }, 'M', `${'a'.repeat(24)}: v`],
    ['label without Latin letters not kept', text('t', 'नाम: राहुल'), { M: 'Asha' }, 'M', 'Asha'],
    ['label with "/" not kept', text('t', 'Name/Title: x'), { M: 'Asha' }, 'M', 'Asha'],
    ['label with "\\" not kept', text('t', 'Name\\Title: x'), { M: 'Asha' }, 'M', 'Asha'],
    ['label with HTTP not kept', text('t', 'HTTPS://x'), { M: 'Asha' }, 'M', 'Asha'],
    ['rest after the first colon dropped', text('t', 'Time: 10:30'), { M: 'Asha' }, 'M', 'Time: Asha'],
  ])('%s', (_name, element, record, mapped, expected) => {
    expect(fill(element, record, mapped)).toBe(expected);
  });

  it('a label of 25 to 29 characters is looked up but not kept', () => {
    const label = 'Permanent Address Of Pupil'; // 26 characters
    const element = text('t', `${label}: x`);
    const record = { [label]: 'Delhi' };
    expect(resolveFieldValue(record, null, element, [element])).toBe('Delhi');
    expect(fill(element, record)).toBe('Delhi');
  });

  it('with no record, placeholders take the resolved value', () => {
    expect(substitutePlaceholders(text('t', 'ID {a}-{b}'), '7')).toBe('ID 7-7');
    expect(substitutePlaceholders(text('t', 'ID {a}'), null)).toBe('ID ');
  });

  it('an empty resolved value leaves the content unchanged', () => {
    expect(substitutePlaceholders(text('t', 'Name: Rahul'), '')).toBe('Name: Rahul');
  });

  it('does not change the record and is safe with "$" in values', () => {
    const record = Object.freeze({ Name: '$& $1' });
    expect(fill(text('t', 'x {Name} y'), record)).toBe('x $& $1 y');
  });

  it('no element gives the empty text', () => {
    expect(substitutePlaceholders(null, 'x')).toBe('');
  });
});

describe('tableRowValue', () => {
  const table = { id: 't1', type: 'table' };

  it('fills placeholders per column and leaves missing ones empty', () => {
    const row = { id: 'r1', label: 'Class', value: '{Class} - {Section}' };
    expect(tableRowValue(table, row, 0, { Class: '5' }, {}, ['Class'])).toBe('5 - ');
  });

  it('keeps exponent numbers of a mapped column as they are', () => {
    const row = { id: 'r1', value: 'x' };
    expect(tableRowValue(table, row, 0, { Phone: '1.2E+05' }, { t1__row__r1: 'Phone' }, ['Phone'])).toBe('1.2E+05');
  });

  it('maps a row without id by its position', () => {
    expect(tableRowFieldId(table, { value: 'x' }, 2)).toBe('t1__row__2');
    expect(tableRowValue(table, { value: 'x' }, 2, { C: 'v' }, { t1__row__2: 'C' }, [])).toBe('v');
  });

  it.each([
    ['mapped empty value kept', { id: 'r', value: '{A}' }, { Col: '', A: 'a' }, { t1__row__r: 'Col' }, ['Col', 'A'], ''],
    ['mapped white space kept', { id: 'r', value: '{A}' }, { Col: '  ' }, { t1__row__r: 'Col' }, [], '  '],
    ['falls back to the row id alone', { id: 'r', value: '' }, { Col: 'v' }, { r: 'Col' }, [], 'v'],
    ['mapped column absent: row value filled', { id: 'r', value: '{A}' }, { A: 'a' }, { t1__row__r: 'Missing' }, [], 'a'],
    ['case-insensitive through the column names', { id: 'r', value: '{class}' }, { ' Class ': '6' }, {}, [' Class '], '6'],
    ['exact name when not among the column names', { id: 'r', value: '{Class}' }, { Class: '6' }, {}, [], '6'],
    ['empty cell kept in a placeholder', { id: 'r', value: '[{A}]' }, { A: '' }, {}, ['A'], '[]'],
    ['no exponent expansion', { id: 'r', value: '{A}' }, { A: '1.2E+05' }, {}, ['A'], '1.2E+05'],
    ['no label rule', { id: 'r', value: 'Name: {A}' }, { A: 'x' }, {}, ['A'], 'Name: x'],
    ['missing value text', { id: 'r' }, { A: 'x' }, {}, ['A'], ''],
    ['missing record', { id: 'r', value: 'a{A}b' }, null, {}, ['A'], 'ab'],
  ])('%s', (_name, row, record, fieldMap, names, expected) => {
    expect(tableRowValue(table, row, 0, record, fieldMap, names)).toBe(expected);
  });

  it('replaces the first remaining occurrence of each placeholder in turn', () => {
    // the first {A} is filled with a text that itself reads "{B}"; the later
    // occurrence of "{B}" then replaces that first remaining "{B}"
    const row = { id: 'r', value: '{A} {B}' };
    expect(tableRowValue(table, row, 0, { A: '{B}', B: 'b' }, {}, ['A', 'B'])).toBe('b {B}');
  });
});
