import { expect, test } from 'vitest';
import { dataColumns } from './dataColumns.js';

test.each([
  ['no records', [], []],
  ['not a list', undefined, []],
  [
    'keys in the order first met, across records',
    [{ Name: 'A', Class: '5' }, { Name: 'B', Roll: '2', Class: '6' }, { Photo: 'x', Name: 'C' }],
    ['Name', 'Class', 'Roll', 'Photo'],
  ],
  [
    'the program\'s own keys and empty keys left out',
    [{ plix_id: 'rec_a_0', __rowNum__: 1, __EMPTY: '', '': 'x', Name: 'A', _note: 'kept' }],
    ['Name', '_note'],
  ],
  ['entries that are not records skipped', [null, 'x', ['a'], { Name: 'A' }], ['Name']],
])('%s', (_, records, expected) => {
  expect(dataColumns(records)).toEqual(expected);
});
