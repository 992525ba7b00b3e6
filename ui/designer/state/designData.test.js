// Keeping unchanged elements' objects across a change: only equal content with
// the same id is kept, each earlier object at most once.
import { describe, expect, test } from 'vitest';
import { sharingUnchanged } from './designData.js';

const a = { id: 'a', x: 1 };
const b = { id: 'b', x: 2, points: [{ x: 0, y: 0 }] };

describe('sharingUnchanged', () => {
  test.each([
    ['equal copies are replaced by the earlier objects', [a, b], [{ id: 'a', x: 1 }, { id: 'b', x: 2, points: [{ x: 0, y: 0 }] }], [a, b]],
    ['a changed element stays the new object', [a, b], [{ id: 'a', x: 1 }, { id: 'b', x: 2, points: [{ x: 0, y: 1 }] }], [a, 'new']],
    ['a new order keeps each element by id', [a, b], [{ id: 'b', x: 2, points: [{ x: 0, y: 0 }] }, { id: 'a', x: 1 }], [b, a]],
    ['equal content under another id is not shared', [a], [{ id: 'z', x: 1 }], ['new']],
    ['two copies of one id share the earlier object once', [a], [{ id: 'a', x: 1 }, { id: 'a', x: 1 }], [a, 'new']],
    ['elements without an id are left new', [{ x: 1 }], [{ x: 1 }], ['new']],
  ])('%s', (_name, previous, next, expected) => {
    const result = sharingUnchanged(previous, next);
    expect(result).toHaveLength(next.length);
    result.forEach((el, i) => {
      if (expected[i] === 'new') expect(el).toBe(next[i]);
      else expect(el).toBe(expected[i]);
    });
  });
});
