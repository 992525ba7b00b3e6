import { describe, expect, test } from 'vitest';
import {
  deletedLayer, layerIcon, layerLabel, layerName, movedLayer, steppedLayersHeight,
} from './layerRows.js';

describe('layer rows', () => {
  test.each([
    [{ type: 'text', content: 'Jane Roe', name: 'Name field' }, 'Jane Roe'],
    [{ type: 'table', name: 'x' }, 'Info Grid Table'],
    [{ type: 'shape', shapeType: 'star', name: 'Star 1' }, 'SHAPE (star)'],
    [{ type: 'photo', name: 'Portrait' }, 'PHOTO'],
    [{ type: 'custom_shape' }, 'CUSTOM_SHAPE'],
  ])('%o is listed as %s', (el, name) => {
    expect(layerName(el)).toBe(name);
  });

  test.each([
    [{ type: 'text' }, 'type', '#3b82f6'],
    [{ type: 'table' }, 'table', '#f59e0b'],
    [{ type: 'image' }, 'image', '#10b981'],
    [{ type: 'photo' }, 'user', '#6366f1'],
    [{ type: 'signature' }, 'pen-line', '#ec4899'],
    [{ type: 'qr' }, 'qr-code', '#a855f7'],
    [{ type: 'barcode' }, 'barcode', '#f43f5e'],
    [{ type: 'shape', shapeType: 'circle' }, 'circle', '#eab308'],
    [{ type: 'shape', shapeType: 'triangle' }, 'triangle', '#eab308'],
    [{ type: 'shape', shapeType: 'star' }, 'square', '#eab308'],
    [{ type: 'custom_shape' }, 'panels-top-left', '#94a3b8'],
  ])('%o shows %s in %s', (el, icon, color) => {
    expect(layerIcon(el)).toEqual({ icon, color });
  });

  test('three elements are #1 (painted last) to #3 (painted first)', () => {
    expect([0, 1, 2].map((i) => layerLabel(i, 3))).toEqual(['#3', '#2', '#1']);
  });

  test('moves swap one step in paint order and stop at the ends', () => {
    const list = [{ id: 'a' }, { id: 'b' }, { id: 'c' }];
    expect(movedLayer(list, 1, 'up').map((el) => el.id)).toEqual(['a', 'c', 'b']);
    expect(movedLayer(list, 1, 'down').map((el) => el.id)).toEqual(['b', 'a', 'c']);
    expect(movedLayer(list, 2, 'up')).toBeNull();
    expect(movedLayer(list, 0, 'down')).toBeNull();
    expect(list.map((el) => el.id)).toEqual(['a', 'b', 'c']);
  });

  test('deleting removes the element and its id from the selection', () => {
    const result = deletedLayer([{ id: 'a', locked: true }, { id: 'b' }], ['b', 'a'], 'a');
    expect(result).toEqual({ elements: [{ id: 'b' }], selectedIds: ['b'] });
  });

  test.each([
    [250, 1, 300], [250, -1, 200], [650, 1, 650], [100, -1, 100], [600, 1, 650], ['x', 1, 300],
  ])('a height of %s stepped %i is %i', (height, delta, expected) => {
    expect(steppedLayersHeight(height, delta)).toBe(expected);
  });
});
