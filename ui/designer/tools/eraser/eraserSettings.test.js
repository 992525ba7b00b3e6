import { describe, expect, it } from 'vitest';
import { eraserAxisLock } from './eraserAxisLock.js';
import { clampEraserSize } from './eraserSettings.js';

describe('eraserAxisLock', () => {
  const start = { x: 100, y: 100 };
  it.each([
    ['undecided within 3 px, along the wider distance', { x: 102, y: 101 }, null, { x: 102, y: 100, lock: null }],
    ['undecided within 3 px, vertical when taller', { x: 101, y: 97 }, null, { x: 100, y: 97, lock: null }],
    ['horizontal past 3 px', { x: 104, y: 102 }, null, { x: 104, y: 100, lock: 'horizontal' }],
    ['vertical past 3 px, also on a tie', { x: 105, y: 105 }, null, { x: 100, y: 105, lock: 'vertical' }],
    ['a horizontal lock holds the row while drifting down', { x: 130, y: 180 }, 'horizontal', { x: 130, y: 100, lock: 'horizontal' }],
    ['a vertical lock holds the column', { x: 160, y: 120 }, 'vertical', { x: 100, y: 120, lock: 'vertical' }],
  ])('%s', (_, point, lock, expected) => {
    expect(eraserAxisLock(start, point, lock)).toEqual(expected);
  });
});

describe('clampEraserSize', () => {
  it.each([[30, 30], [2, 5], [900, 500], ['abc', 5], ['', 5], ['120', 120]])('%j gives %j', (v, expected) => {
    expect(clampEraserSize(v)).toBe(expected);
  });
});
