// The eraser stroke's geometry: stamp sampling, the grown-box skip, points under
// rotation and mirroring, erased records and the background's placement.
import { describe, expect, test } from 'vitest';
import {
  backgroundPlacement, cardStampPoints, elementBoxPoint, elementStampPoints, erasedBackground, erasedElement,
  segmentPoints, stampSpacing,
} from './eraserPath.js';

const close = (p) => ({ x: Math.round(p.x * 1000) / 1000, y: Math.round(p.y * 1000) / 1000 });

describe('stamps along the path', () => {
  test.each([
    ['the smallest brush keeps 1.5 px', 5, 1.5],
    ['the default brush', 30, 2.25],
    ['the largest brush', 500, 37.5],
  ])('spacing: %s', (_name, size, spacing) => {
    expect(stampSpacing(size)).toBe(spacing);
  });

  test('a press is one segment of zero length: its point stamped twice', () => {
    expect(segmentPoints({ x: 5, y: 5 }, { x: 5, y: 5 }, 2)).toEqual([{ x: 5, y: 5 }, { x: 5, y: 5 }]);
  });

  test('a segment is cut into equal steps no longer than the spacing, both ends included', () => {
    const points = cardStampPoints({ x: 0, y: 0 }, { x: 9, y: 0 }, 30);
    expect(points).toHaveLength(5);
    expect(points.map((p) => p.x)).toEqual([0, 2.25, 4.5, 6.75, 9]);
  });

  const box = { x: 100, y: 100, width: 50, height: 40 };
  test.each([
    ['a move ending inside stamps its whole segment in box pixels', { x: 90, y: 120 }, { x: 110, y: 120 }, 30,
      { count: 10, first: { x: -10, y: 20 }, last: { x: 10, y: 20 } }],
    ['stamps further than half a brush outside the box are left out', { x: 40, y: 120 }, { x: 110, y: 120 }, 30,
      { count: 12, first: { x: -14.062, y: 20 }, last: { x: 10, y: 20 } }],
    ['a move ending more than 1.5 brush sizes out leaves the element alone, though the segment crosses it',
      { x: 125, y: 50 }, { x: 125, y: 194 }, 30, { count: 0 }],
    ['a move ending just within 1.5 brush sizes stamps what lies near the box', { x: 125, y: 50 }, { x: 125, y: 185 }, 30,
      { count: 31, first: { x: 25, y: -14 }, last: { x: 25, y: 53.5 } }],
  ])('%s', (_name, a, b, size, expected) => {
    const points = elementStampPoints(box, a, b, size);
    expect(points).toHaveLength(expected.count);
    if (expected.first) expect(close(points[0])).toEqual(expected.first);
    if (expected.last) expect(close(points.at(-1))).toEqual(expected.last);
  });
});

describe('a design point in the element\'s own picture', () => {
  // A 100 × 50 box at the origin, centre (50, 25); its right-middle pixel (100, 25).
  const base = { x: 0, y: 0, width: 100, height: 50 };
  test.each([
    ['unturned', {}, { x: 100, y: 25 }],
    ['turned 90 degrees clockwise', { rotation: 90 }, { x: 50, y: 75 }],
    ['mirrored left to right', { flipX: true }, { x: 0, y: 25 }],
    ['mirrored, then turned 90 degrees', { flipX: true, rotation: 90 }, { x: 50, y: -25 }],
    ['mirrored top to bottom and turned 180 degrees', { flipY: true, rotation: 180 }, { x: 0, y: 25 }],
  ])('%s: the screen point over the right-middle pixel maps back to it', (_name, fields, screen) => {
    expect(close(elementBoxPoint({ ...base, ...fields }, screen))).toEqual({ x: 100, y: 25 });
  });
});

describe('erased records', () => {
  test('an element keeps every field and remembers its type and colour', () => {
    const text = { id: 't', type: 'text', content: 'Name', color: '#112233', locked: true, rotation: 12, fontSize: 20 };
    expect(erasedElement(text, 'data:image/png;base64,AA')).toEqual({
      ...text, type: 'image', content: 'data:image/png;base64,AA', isErasedShape: true, originalType: 'text', color: '#112233',
    });
  });

  test('an element without type or colour counts as a blue shape', () => {
    expect(erasedElement({ id: 's' }, 'x')).toMatchObject({ type: 'image', originalType: 'shape', color: '#3b82f6' });
  });

  test('an erased background is one card-sized stretched picture, unturned', () => {
    expect(erasedBackground('data:p')).toEqual({
      bgImg: 'data:p', bgSize: '100% 100%', bgScale: 100, bgX: 50, bgY: 50, bgRotation: 0,
    });
  });
});

describe('where the card shows its background picture', () => {
  const card = { width: 200, height: 100 };
  const square = { width: 100, height: 100 };
  test.each([
    ['cover fills the card, cut top and bottom', { bgSize: 'cover' }, square,
      { centerX: 100, centerY: 50, boxWidth: 200, boxHeight: 100, drawX: 0, drawY: -50, drawWidth: 200, drawHeight: 200 }],
    ['"100% 100%" stretches over the card', { bgSize: '100% 100%' }, square,
      { boxWidth: 200, boxHeight: 100, drawX: 0, drawY: 0, drawWidth: 200, drawHeight: 100 }],
    ['contain takes the card\'s height and its own width, centred', { bgSize: 'contain' }, { width: 50, height: 100 },
      { centerX: 100, centerY: 50, boxWidth: 50, boxHeight: 100, drawWidth: 50, drawHeight: 100 }],
    ['custom scales by the card\'s width about its point, turned', { bgSize: 'custom', bgScale: 50, bgX: 25, bgY: 75, bgRotation: 30 },
      { width: 100, height: 50 }, { centerX: 50, centerY: 75, rotation: 30, boxWidth: 100, boxHeight: 50, drawWidth: 100, drawHeight: 50 }],
  ])('%s', (_name, background, natural, expected) => {
    expect(backgroundPlacement({ bgX: 50, bgY: 50, bgScale: 100, bgRotation: 0, ...background }, card, natural))
      .toMatchObject(expected);
  });
});
