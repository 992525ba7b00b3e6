import { expect, test } from 'vitest';
import { newPhotoId } from './photoId.js';

test('ids never repeat, also when two batches ask in the same millisecond', () => {
  const now = 1_700_000_000_000;
  const firstBatch = [0, 1, 2].map(() => newPhotoId(now));
  const secondBatch = [0, 1].map(() => newPhotoId(now));
  const ids = [...firstBatch, ...secondBatch];
  expect(new Set(ids).size).toBe(5);
  expect(ids[0]).toBeGreaterThanOrEqual(now);
  // A clock that goes back never hands out an id already given.
  expect(newPhotoId(now - 5000)).toBeGreaterThan(Math.max(...ids));
});
