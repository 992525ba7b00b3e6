import { describe, expect, test } from 'vitest';
import { columnTitle, extraColumnChips, extraColumnFields, planExtraColumnFields, startPlan } from './extraColumnPlan.js';

const label = (x, y, extra = {}) => ({ id: `l${x}_${y}`, type: 'text', content: 'NAME:', x, y, width: 60, ...extra });
const value = (x, y, extra = {}) => ({ id: `v${x}_${y}`, type: 'text', content: '{Name}', x, y, width: 120, ...extra });

describe('planExtraColumnFields', () => {
  test('without labels or values the start values stand', () => {
    const plan = planExtraColumnFields([{ id: 'p', type: 'photo' }, { id: 't', type: 'text', content: 'Full Name' }], 'Kalam');
    expect(plan).toEqual(startPlan('Kalam'));
    expect(plan).toMatchObject({ isTwoColumn: false, valX: 155, valWidth: 100, lastY: 240, deltaY: 25, isUppercase: true });
  });

  test.each([
    ['the most shared x', [label(30, 10), label(20, 40), label(30, 70)], 30],
    ['ties: the greatest whole x wins', [label(20, 10), label(30, 40), label(20, 70), label(30, 100)], 30],
    ['ties: other values come after whole ones', [label(40, 10), label(20.5, 40), label(40, 70), label(20.5, 100)], 20.5],
    ['a label at x 0 counts as standing at x 100', [label(0, 10), label(100, 40), label(40, 70)], 100],
  ])('labelX: %s', (_, labels, labelX) => {
    expect(planExtraColumnFields(labels, 'Inter').labelX).toBe(labelX);
  });

  test('the reference label is the first at labelX and gives the label look', () => {
    const labels = [
      label(0, 10, { width: 90, color: '#111111' }),
      label(100, 40, { width: 70, color: '#222222', fontSize: 9, bold: true, fontFamily: 'Hind' }),
      label(100, 70, { width: 80 }),
    ];
    expect(planExtraColumnFields(labels, 'Inter')).toMatchObject({
      isTwoColumn: true, labelX: 100, labelWidth: 70, labelColor: '#222222', labelFontSize: 9,
      labelFontWeight: 'bold', labelFontFamily: 'Hind', valX: 175,
    });
  });

  test.each([
    ['gaps between 12 and 60 give the mean, rounded; lastY the lowest label', [200, 245, 220, 400], 23, 400],
    ['rows compared as numbers, not as text', [80, 105, 130], 25, 130],
    ['no usable gap keeps 25', [100, 105], 25, 105],
    ['one label: its own y', [130], 25, 130],
    ['one label without y: 240', [undefined], 25, 240],
    ['labels without y: 300', [undefined, undefined], 25, 300],
  ])('rows: %s', (_, ys, deltaY, lastY) => {
    const plan = planExtraColumnFields(ys.map((y, i) => label(20, y, { id: `l${i}` })), 'Inter');
    expect([plan.deltaY, plan.lastY]).toEqual([deltaY, lastY]);
  });

  test('values right of the labels give the value look; the most shared x wins', () => {
    const elements = [
      label(20, 50), label(20, 75),
      value(150, 50, { width: 90 }),
      value(90, 50, { width: 110, color: '#333333', fontSize: 13, fontWeight: '600', fontFamily: 'Roboto' }),
      value(90, 75),
      value(10, 100),
    ];
    expect(planExtraColumnFields(elements, 'Inter')).toMatchObject({
      valX: 90, valWidth: 110, valColor: '#333333', valFontSize: 13, valFontWeight: '600', valFontFamily: 'Roboto',
    });
  });

  test('only values: the last one decides', () => {
    const elements = [value(40, 100), value(0, 0, { width: 0 }), label(20, 10, { width: 141 })];
    expect(planExtraColumnFields(elements, 'Poppins')).toMatchObject({
      isTwoColumn: false, valX: 50, valWidth: 200, valFontWeight: 'bold', valFontFamily: 'Poppins', lastY: 240,
    });
  });

  test('only values: rows go under the lowest value, not the last one listed', () => {
    expect(planExtraColumnFields([value(40, 300), value(40, 100)], 'Inter').lastY).toBe(300);
  });

  test('rows go under the bottom of a table or a tall value, whatever their order', () => {
    const table = { id: 't', type: 'table', x: 20, y: 270, width: 284, height: 180 };
    // The label's own row is at 300; the table ends at 450: the first row (lastY + 25) at 455.
    expect(planExtraColumnFields([table, label(20, 300, { height: 20 })], 'Inter').lastY).toBe(430);
    expect(planExtraColumnFields([value(40, 100, { height: 60 }), value(40, 50)], 'Inter').lastY).toBe(140);
  });

  test.each([
    ['too wide', label(20, 10, { width: 141 })],
    ['a title word', label(20, 10, { content: 'School:' })],
    ['a title word in its id', label(20, 10, { id: 'header_1' })],
  ])('a label that is %s is no label', (_, element) => {
    expect(planExtraColumnFields([element], 'Inter').isTwoColumn).toBe(false);
  });

  test('labels in mixed case are not written in upper case', () => {
    expect(planExtraColumnFields([label(20, 10, { content: 'Name:' })], 'Inter').isUppercase).toBe(false);
  });
});

describe('fields of one extra column', () => {
  test('one-column: label and value in one text', () => {
    const { fields, mappedId } = extraColumnFields('Blood Group', { plan: startPlan('Inter'), side: 'front', y: 265, time: 5, suffix: '_0_ab' });
    expect(fields).toEqual([{
      id: 'custom_5_0_ab', name: 'Blood Group', content: 'BLOOD GROUP: {Blood Group}', type: 'text', side: 'front', targetSide: 'front',
      x: 155, y: 265, width: 100, height: 22, fontFamily: 'Inter', fontSize: 12, color: '#0f172a', fontWeight: 'bold',
    }]);
    expect(mappedId).toBe('custom_5_0_ab');
  });

  test('two-column: a label field and a mapped value field on one row', () => {
    const plan = { ...startPlan('Inter'), isTwoColumn: true, isUppercase: false, labelX: 20, valX: 90, valWidth: 0 };
    const { fields, mappedId } = extraColumnFields('house_name', { plan, side: 'back', y: 300, time: 7, suffix: '_ab' });
    expect(fields.map((f) => [f.id, f.name, f.content, f.x, f.width, f.height, f.side, f.targetSide, f.y])).toEqual([
      ['custom_lbl_7_ab', 'house name (Label)', 'house name:', 20, 50, 20, 'back', 'back', 300],
      ['custom_val_7_ab', 'house_name', '{house_name}', 90, 0, 20, 'back', 'back', 300],
    ]);
    expect(fields[0]).toMatchObject({ fontSize: 11, color: '#64748b', fontWeight: 'normal' });
    expect(mappedId).toBe('custom_val_7_ab');
  });

  test.each([['Sr. No.', 'Sr  No'], ['father_name', 'father name'], [' a.b ', 'a b']])('title of %j is %j', (column, title) => {
    expect(columnTitle(column)).toBe(title);
  });
});

test('chips: columns no field uses, less "plix_id" and "id" in any case', () => {
  expect(extraColumnChips(['Name', 'ID', 'Plix_Id', 'created_at', 'House'], { a: 'Name' })).toEqual(['created_at', 'House']);
  expect(extraColumnChips([], {})).toEqual([]);
});
