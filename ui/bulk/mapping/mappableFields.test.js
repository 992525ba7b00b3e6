import { describe, expect, test } from 'vitest';
import { buildMappableFields, withoutRepeatedCustomFields } from './mappableFields.js';

describe('buildMappableFields', () => {
  test('rows in paint order: front, back, then custom fields; shapes, images and blank texts give none', () => {
    const front = [
      { id: 'bg', type: 'shape' },
      { id: 't1', type: 'text', content: '{Name}' },
      { id: 'blank', type: 'text', content: '   ' },
      { id: 'logo', type: 'image' },
      { id: 'p', type: 'photo', content: 'PHOTO' },
      { id: 'cs', type: 'custom_shape' },
      { id: 's', type: 'signature' },
    ];
    const back = [{ id: 'q', type: 'qr', content: '{Roll}' }, { id: 'b', type: 'barcode' }, { id: 'num', type: 'text', content: 7 }];
    const custom = [{ id: 'custom_1', name: 'Extra', content: 'Extra', side: 'back' }, { id: 'custom_2', name: 'Front one', targetSide: 'front' }];
    const rows = buildMappableFields(front, back, custom);
    expect(rows.map((r) => [r.id, r._side])).toEqual([
      ['t1', 'Front'], ['p', 'Front'], ['s', 'Front'], ['q', 'Back'], ['b', 'Back'], ['num', 'Back'],
      ['custom_1', 'Back'], ['custom_2', 'Front'],
    ]);
    expect(rows[0]).toEqual({ ...front[1], _side: 'Front' });
  });

  test('a table gives one row per entry: with and without ids, "Row 2"', () => {
    const table = {
      id: 'tbl', type: 'table',
      rows: [{ id: 'r1', label: 'Name', value: '{Name}' }, { value: '{Class}' }, { label: 'Roll' }, 'broken'],
    };
    const rows = buildMappableFields([table], [], []);
    expect(rows).toEqual([
      { id: 'tbl__row__r1', tableId: 'tbl', rowId: 'r1', type: 'table_row', name: 'Name', content: '{Name}', _side: 'Front', isTableRow: true },
      { id: 'tbl__row__1', tableId: 'tbl', rowId: 1, type: 'table_row', name: 'Row 2', content: '{Class}', _side: 'Front', isTableRow: true },
      { id: 'tbl__row__2', tableId: 'tbl', rowId: 2, type: 'table_row', name: 'Roll', content: 'Roll', _side: 'Front', isTableRow: true },
    ]);
    expect(buildMappableFields([table], [], [], ['tbl__row__1']).map((r) => r.id)).toEqual(['tbl__row__r1', 'tbl__row__2']);
    expect(buildMappableFields([{ id: 'x', type: 'table', rows: 'none' }], [], [])).toEqual([]);
  });

  test.each([
    [{ id: 'custom_1', name: 'PLIX_ID' }],
    [{ id: 'custom_2', name: 'Card', content: 'ID: {plix_id}' }],
    [{ id: 'custom_3', name: 'Card', content: 'Plix ID: 5' }],
  ])('a custom field carrying the record id gets no row: %j', (field) => {
    expect(buildMappableFields([], [], [field])).toEqual([]);
  });
});

describe('custom fields that repeat a template field', () => {
  const template = [
    { id: 'n', type: 'text', content: 'Full Name', name: 'Name' },
    { id: 'r', type: 'text', content: 'Roll_No:' },
  ];
  const house = { id: 'custom_9', name: 'House', content: 'House' };
  test.each([
    ['the same name as a template field\'s name', { id: 'custom_1', name: 'name', content: 'name' }, ['custom_9']],
    ['its content, when it has no name, as a template field\'s content', { id: 'custom_2', name: '', content: 'roll no' }, ['custom_9']],
    ['a name the template does not hold', { id: 'custom_3', name: 'Blood Group', content: 'Blood Group' }, ['custom_3', 'custom_9']],
    ['the content of a template field that has a name', { id: 'custom_4', name: 'Full Name', content: 'x' }, ['custom_4', 'custom_9']],
  ])('%s', (_, field, keptIds) => {
    const custom = [field, house];
    const kept = withoutRepeatedCustomFields(custom, buildMappableFields(template, [], custom));
    expect(kept.map((f) => f.id)).toEqual(keptIds);
    if (keptIds.length === 2) expect(kept).toBe(custom);
  });
});
