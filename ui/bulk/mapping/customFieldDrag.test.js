import { describe, expect, it } from 'vitest';
import { draggedPosition, previewScale } from './customFieldDrag.js';

describe('dragging a custom field', () => {
  it.each([
    ['680 by 900: scale 0.5, 100 px move 200', 680, 900, 100, { x: 250, y: 200 }],
    ['350 by 500: scale 0.9, 100 px move 111', 350, 500, 100, { x: 161, y: 200 }],
    ['a small card is not enlarged', 200, 300, 100, { x: 150, y: 200 }],
    ['no size counts as 350 by 500', undefined, undefined, 100, { x: 161, y: 200 }],
    ['no movement writes the position back', 680, 900, 0, { x: 50, y: 200 }],
  ])('%s', (_, width, height, dx, expected) => {
    const scale = previewScale(width, height);
    expect(draggedPosition({ x: 50, y: 200 }, { x: 10, y: 10 }, { x: 10 + dx, y: 10 }, scale)).toEqual(expected);
  });
});
