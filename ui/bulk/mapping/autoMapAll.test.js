import { beforeEach, describe, expect, test, vi } from 'vitest';
import { addExtraColumnField, autoMapAll, noRoomMessage, notPlacedMessage } from './autoMapAll.js';
import { builtinLayoutDesign, builtinLayouts } from '../generate/builtInLayouts.js';
import { generationCardSize } from '../generate/generationDesign.js';
import { builtinCardTemplates } from '../../designer/templates/builtinCards.js';
import { buildMappableFields } from './mappableFields.js';

const TIME = 1700000000000;
const vertical = builtinLayouts.vertical.map((e) => ({ ...e }));
const COLUMNS = ['Full Name', 'Father Name', 'Designation', 'Department', 'Employee ID', 'Mobile', 'Blood Group', 'Photo'];

let alerts;
beforeEach(() => {
  alerts = [];
});

/** The generator page's values around the two operations, with its setters as spies. */
function page({ columns = COLUMNS, front = vertical, back = [], customFields = [], fieldMap = {}, exportMode = 'front' } = {}) {
  return {
    columns,
    fields: buildMappableFields(front, back, customFields),
    fieldMap,
    customFields,
    frontElements: front,
    backElements: back,
    exportMode,
    defaultFont: 'Inter',
    setFieldMap: vi.fn(),
    setCustomFields: vi.fn(),
    alert: (text) => alerts.push(text),
    now: () => TIME,
    random: () => 0.5, // "0.i" in base 36
  };
}

const added = (p) => p.setCustomFields.mock.calls.at(-1)?.[0] ?? [];
const mapOf = (p) => p.setFieldMap.mock.calls.at(-1)?.[0];

describe('nothing to map', () => {
  test.each([
    ['no columns', { columns: [] }],
    ['no fields', { front: [] }],
  ])('%s: the alert unless silent, 0 and no change', (_, options) => {
    const p = page(options);
    expect(autoMapAll(p, { reset: true })).toBe(0);
    expect(autoMapAll(p, { silent: true })).toBe(0);
    expect(alerts).toEqual(['Import data sheet and select a template layout first!']);
    expect(p.setFieldMap).not.toHaveBeenCalled();
    expect(p.setCustomFields).not.toHaveBeenCalled();
  });
});

test('maps every field of a layout, places the extra columns one-column and counts both', () => {
  const p = page({ columns: [...COLUMNS, 'House', 'Sr_No', 'created_at', 'plix id', 'Sr. No.'] });
  expect(autoMapAll(p, { reset: false, silent: false })).toBe(8 + 2);
  expect(mapOf(p)).toEqual({
    photo: 'Photo', name: 'Full Name', father_name: 'Father Name', designation: 'Designation', department: 'Department',
    employee_id: 'Employee ID', mobile: 'Mobile', blood_group: 'Blood Group',
    custom_1700000000000_0_i: 'House', custom_1700000000000_1_i: 'Sr. No.',
  });
  expect(added(p).map((f) => [f.content, f.x, f.y, f.width, f.height, f.side])).toEqual([
    ['HOUSE: {House}', 155, 315, 100, 22, 'front'],
    ['SR  NO: {Sr. No.}', 155, 340, 100, 22, 'front'],
  ]);
  expect(alerts).toEqual(['⚡ Auto-mapped all fields and added new data columns to card!']);
});

test('ids carry the run\'s time, the position and up to four random base-36 characters', () => {
  const p = page({ columns: ['A1', 'B2', 'C3'] });
  p.random = Math.random;
  autoMapAll(p, { silent: true });
  const ids = added(p).map((f) => f.id);
  ids.forEach((id, position) => expect(id).toMatch(new RegExp(`^custom_${TIME}_${position}_[0-9a-z]{0,4}$`)));
  expect(alerts).toEqual([]);
});

test('fields mapped by hand keep their columns; reset maps them afresh', () => {
  const kept = page({ columns: COLUMNS, fieldMap: { name: 'Father Name' } });
  autoMapAll(kept, { silent: true });
  expect(mapOf(kept).name).toBe('Father Name');
  // "Full Name" is now used by no field, so it is placed.
  expect(added(kept).map((f) => f.name)).toEqual(['Full Name']);

  const reset = page({ columns: COLUMNS, fieldMap: { name: 'Father Name', gone: 'Mobile' } });
  autoMapAll(reset, { reset: true, silent: true });
  expect(mapOf(reset).name).toBe('Full Name');
  expect(mapOf(reset)).not.toHaveProperty('gone');
  expect(reset.setCustomFields).not.toHaveBeenCalled();
});

test('new rows start under the lowest custom field; a column a custom field names is not placed', () => {
  const customFields = [
    { id: 'custom_1', name: 'house', content: 'house', y: 310 },
    { id: 'custom_2', name: 'Note', content: 'Note', y: 120 },
    { id: 'custom_3', name: 'Other' },
  ];
  const p = page({ columns: [...COLUMNS, 'House', 'Bus Route'], customFields });
  autoMapAll(p, { silent: true });
  const list = added(p);
  expect(list.slice(0, 3)).toEqual(customFields);
  expect(list.slice(3).map((f) => [f.name, f.y])).toEqual([['Bus Route', 335]]);
});

test('two-column template: a label and a mapped value per column, rows from the template\'s gaps', () => {
  const front = [
    { id: 'ln', type: 'text', content: 'NAME:', x: 20, y: 200, width: 60 },
    { id: 'vn', type: 'text', content: '{Name}', x: 90, y: 200, width: 150 },
    { id: 'lc', type: 'text', content: 'CLASS:', x: 20, y: 222, width: 60 },
    { id: 'vc', type: 'text', content: '{Class}', x: 90, y: 222, width: 150 },
  ];
  const p = page({ columns: ['Name', 'Class', 'Roll No'], front });
  // NAME: and CLASS: are labels that name their columns; {Name} and {Class} are values.
  expect(autoMapAll(p, { silent: true })).toBe(4 + 1);
  const [labelField, valueField] = added(p);
  expect([labelField.id, labelField.content, labelField.x, labelField.y]).toEqual([`custom_lbl_${TIME}_0_i`, 'ROLL NO:', 20, 244]);
  expect([valueField.id, valueField.content, valueField.x, valueField.y]).toEqual([`custom_val_${TIME}_0_i`, '{Roll No}', 90, 244]);
  expect(mapOf(p)[valueField.id]).toBe('Roll No');
  expect(mapOf(p)).not.toHaveProperty(labelField.id);
});

test('with the export mode "back" columns go to the back, laid out like the back', () => {
  const back = [{ id: 'b', type: 'text', content: '{Address}', x: 30, y: 100, width: 180 }];
  const p = page({ columns: ['Full Name', 'Address', 'Bus'], back, exportMode: 'back' });
  autoMapAll(p, { silent: true });
  expect(added(p).map((f) => [f.name, f.side, f.targetSide, f.x, f.y, f.width])).toEqual([['Bus', 'back', 'back', 30, 125, 180]]);
});

test('a second run over its own result places nothing and changes nothing', () => {
  const first = page({ columns: [...COLUMNS, 'House'] });
  autoMapAll(first, { silent: true });
  const second = page({ columns: [...COLUMNS, 'House'], customFields: added(first), fieldMap: mapOf(first) });
  expect(autoMapAll(second, { silent: true })).toBe(0);
  expect(second.setCustomFields).not.toHaveBeenCalled();
  expect(second.setFieldMap).not.toHaveBeenCalled();
});

test('with no extra column the alert still follows', () => {
  const p = page();
  autoMapAll(p, {});
  expect(p.setCustomFields).not.toHaveBeenCalled();
  expect(alerts).toEqual(['⚡ Auto-mapped all fields and added new data columns to card!']);
});

describe('addExtraColumnField', () => {
  test.each([
    ['under the plan\'s last row, past the layout\'s own texts, without custom fields', [], 315],
    ['under the lowest custom field', [{ id: 'custom_1', name: 'X', y: 400 }, { id: 'custom_2', name: 'Y' }], 425],
  ])('%s', (_, customFields, y) => {
    const p = page({ customFields, fieldMap: { name: 'Full Name' } });
    addExtraColumnField(p, 'created_at');
    const [field] = added(p).slice(customFields.length);
    expect(field.id).toBe(`custom_${TIME}_i`);
    expect([field.content, field.y]).toEqual(['CREATED AT: {created_at}', y]);
    expect(mapOf(p)).toEqual({ name: 'Full Name', [field.id]: 'created_at' });
    expect(alerts).toEqual([]);
  });
});

describe('placed rows keep clear of the card\'s own elements', () => {
  const boxesOverlap = (a, b) => a.x < b.x + (b.width || 0) && b.x < a.x + a.width
    && a.y < b.y + (b.height || 0) && b.y < a.y + a.height;
  const designs = [
    ...Object.values(builtinCardTemplates).flatMap((card) => [
      [`${card.name} front`, card.front.elements, card.dimensions, 'front'],
      [`${card.name} back`, card.back.elements, card.dimensions, 'back'],
    ]),
    ...Object.entries(builtinLayouts).map(([id, elements]) => [id, elements, generationCardSize(builtinLayoutDesign(id), 'portrait'), 'front']),
  ];
  test.each(designs)('%s: no placed row covers an element, and every row lies on the card', (_, elements, cardSize, side) => {
    const own = elements.map((e) => ({ ...e }));
    const front = side === 'front' ? own : [{ id: 'photo', type: 'photo', x: 0, y: 0, width: 10, height: 10 }];
    const p = page({ columns: ['Fee', 'Bus Stop', 'House', 'Hobby', 'Club', 'Locker'], front, back: side === 'back' ? own : [], exportMode: side });
    p.cardSize = cardSize;
    autoMapAll(p, { silent: true });
    const placed = added(p);
    for (const field of placed) {
      expect(field.y + field.height).toBeLessThanOrEqual(cardSize.height);
      expect(field.x + field.width).toBeLessThanOrEqual(cardSize.width);
      const covered = own.filter((e) => boxesOverlap(field, e)).map((e) => e.id);
      expect(covered, `${field.content} at y ${field.y}`).toEqual([]);
    }
    placed.forEach((a, i) => placed.slice(i + 1).filter((b) => b.y !== a.y).forEach((b) => expect(boxesOverlap(a, b)).toBe(false)));
  });

  const school = builtinCardTemplates.school;
  const schoolPage = (columns) => {
    const p = page({ columns, front: school.front.elements.map((e) => ({ ...e })), back: school.back.elements.map((e) => ({ ...e })) });
    p.cardSize = school.dimensions;
    return p;
  };
  const SCHOOL_SHEET = ['Student Name', "Father's Name", 'Roll No', 'Class', ' Section ', 'DOB', 'Mobile', 'Address', 'Photo',
    'Mobile_1', 'Fee', 'Admission Date'];

  test('the School ID front has no room under its table: nothing is placed, a run that is not silent says so', () => {
    const silent = schoolPage(SCHOOL_SHEET);
    autoMapAll(silent, { silent: true });
    expect(silent.setCustomFields).not.toHaveBeenCalled();
    expect(alerts).toEqual([]);
    expect(Object.values(mapOf(silent))).not.toContain('Fee');

    const loud = schoolPage(SCHOOL_SHEET);
    autoMapAll(loud, { reset: true });
    expect(loud.setCustomFields).not.toHaveBeenCalled();
    expect(alerts).toEqual([`⚡ Auto-mapped all fields and added new data columns to card!\n${notPlacedMessage(3, 'front')}`]);
    expect(alerts[0]).toContain('3 columns could not be placed');
  });

  test('a chip whose column finds no room changes nothing and says so', () => {
    const p = schoolPage(SCHOOL_SHEET);
    addExtraColumnField(p, 'Fee');
    expect(p.setCustomFields).not.toHaveBeenCalled();
    expect(p.setFieldMap).not.toHaveBeenCalled();
    expect(alerts).toEqual([noRoomMessage('Fee', 'front')]);
  });

  test('a table lowers the first row under it; a second row that would leave the card is not placed', () => {
    const front = [{ id: 'photo', type: 'photo', x: 20, y: 10, width: 80, height: 80 },
      { id: 't', type: 'table', x: 20, y: 100, width: 200, height: 300, rows: [] }];
    const p = page({ columns: ['Fee', 'House'], front });
    p.cardSize = { width: 350, height: 430 };
    autoMapAll(p, { silent: true });
    expect(added(p).map((f) => [f.name, f.y])).toEqual([['Fee', 405]]);
  });

  test('the custom fields of the other side do not push rows down', () => {
    const customFields = [{ id: 'custom_b', name: 'Note', content: 'Note', side: 'back', y: 480, height: 20 }];
    const p = page({ columns: ['House'], front: [], customFields });
    p.cardSize = { width: 350, height: 500 };
    autoMapAll(p, { silent: true });
    expect(added(p).slice(1).map((f) => [f.name, f.y])).toEqual([['House', 265]]);
  });

  test('a silent run leaves off the columns whose placed field was removed; a run that is not silent places them', () => {
    const silent = page({ columns: [...COLUMNS, 'House'] });
    silent.removedColumns = ['House'];
    autoMapAll(silent, { silent: true });
    expect(silent.setCustomFields).not.toHaveBeenCalled();
    const loud = page({ columns: [...COLUMNS, 'House'] });
    loud.removedColumns = ['House'];
    autoMapAll(loud, {});
    expect(added(loud).map((f) => f.name)).toEqual(['House']);
  });
});
