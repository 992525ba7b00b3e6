import { describe, expect, it } from 'vitest';
import { moveField, orderedFields, syncFieldOrder } from './fieldOrder.js';

const fields = (...ids) => ids.map((id) => ({ id }));
const ids = (list) => list.map((field) => field.id);

describe('field order', () => {
  it.each([
    ['no order: the fields as they come', [], ['a', 'b', 'c'], ['a', 'b', 'c']],
    ['ordered ids first, the rest after', ['c', 'a'], ['a', 'b', 'c'], ['c', 'a', 'b']],
    ['ids without a field skipped', ['x', 'b'], ['a', 'b'], ['b', 'a']],
  ])('orderedFields: %s', (_, order, list, expected) => {
    expect(ids(orderedFields(fields(...list), order))).toEqual(expected);
  });

  it.each([
    ['drops gone ids and appends new ones', ['c', 'gone', 'a'], ['a', 'b', 'c'], ['c', 'a', 'b']],
    ['starts from the fields', [], ['a', 'b'], ['a', 'b']],
  ])('syncFieldOrder %s', (_, order, list, expected) => {
    expect(syncFieldOrder(order, fields(...list))).toEqual(expected);
  });

  it('keeps the same list when nothing changed', () => {
    const order = ['b', 'a'];
    expect(syncFieldOrder(order, fields('a', 'b'))).toBe(order);
  });

  it.each([
    ['up', [], 1, -1, ['b', 'a', 'c']],
    ['down', [], 1, 1, ['a', 'c', 'b']],
    ['down within an order', ['c', 'b', 'a'], 0, 1, ['b', 'c', 'a']],
    ['up from the first row: unchanged', ['c', 'b', 'a'], 0, -1, ['c', 'b', 'a']],
    ['down from the last row: unchanged', [], 2, 1, []],
  ])('moveField %s', (_, order, index, step, expected) => {
    expect(moveField(order, fields('a', 'b', 'c'), index, step)).toEqual(expected);
  });
});
