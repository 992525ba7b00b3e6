import { expect, test } from 'vitest';
import { photoCoverBox } from './photoCover.js';

// A frame of 300 × 400 captured pixels (150 × 200 at scale 2).
test.each([
  ['a portrait photo taller than the frame: width fits, the top kept', [1200, 2000], { x: 0, y: 0, width: 300, height: 500 }],
  ['a landscape photo: height fits, centred across', [1600, 1200], { x: -700 / 6, y: 0, width: 1600 / 3, height: 400 }],
  ['a photo of the frame\'s own shape fills it exactly', [600, 800], { x: 0, y: 0, width: 300, height: 400 }],
  ['a small photo is scaled up to cover', [30, 40], { x: 0, y: 0, width: 300, height: 400 }],
])('%s', (_, [w, h], box) => {
  const got = photoCoverBox(w, h, 300, 400);
  for (const key of ['x', 'y', 'width', 'height']) expect(got[key]).toBeCloseTo(box[key], 9);
});

test('a photo without pixels is refused', () => {
  expect(() => photoCoverBox(0, 100, 300, 400)).toThrow('photo has no pixels');
});
