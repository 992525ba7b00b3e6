import { describe, expect, test } from 'vitest';
import {
  coverFit, needsPhotoProcessing, photoBorderOutline, photoCanvasSize, photoClipOutline, zoomAndShift,
} from './photoFitting.js';

describe('frame and canvas', () => {
  test.each([
    [100, 120, 'rect', 600, 720],
    [100, 120, undefined, 600, 720],
    [120, 80, 'circle', 480, 480],
    [120, 80, 'no-such-shape', 480, 480],
  ])('%d × %d %s → canvas %d × %d', (w, h, shape, cw, ch) => {
    expect(photoCanvasSize(w, h, shape)).toEqual({ width: cw, height: ch });
  });
});

describe('cover fit', () => {
  test('a wide photo in a tall frame is cut at both sides equally', () => {
    const r = coverFit(400, 300, 300, 400);
    expect(r.width).toBeCloseTo(400 * 4 / 3);
    expect(r.height).toBe(400);
    expect(r.x).toBeCloseTo(-(r.width - 300) / 2);
    expect(r.y).toBe(0);
  });
  test('a tall photo in a wide frame is cut at top and bottom equally', () => {
    const r = coverFit(300, 600, 600, 300);
    expect(r).toEqual({ x: 0, y: -450, width: 600, height: 1200 });
  });
});

describe('zoom and shift about the anchor (middle, a tenth down)', () => {
  const full = { x: 0, y: 0, width: 600, height: 720 };
  test('zoom 1.5 keeps the anchor and moves every point away by half again its distance', () => {
    const r = zoomAndShift(full, 600, 720, 1.5, 0, 0);
    const anchor = { x: 300, y: 72 };
    const map = (px, py) => ({ x: r.x + ((px - full.x) / full.width) * r.width, y: r.y + ((py - full.y) / full.height) * r.height });
    expect(map(anchor.x, anchor.y)).toEqual(anchor);
    expect(map(0, 0)).toEqual({ x: 300 - 1.5 * 300, y: 72 - 1.5 * 72 });
  });
  test.each([[1, 60], [2, 120]])('photoX 10 at zoom %d moves right by %d canvas pixels', (zoom, dx) => {
    const base = zoomAndShift(full, 600, 720, zoom, 0, 0);
    const shifted = zoomAndShift(full, 600, 720, zoom, 10, 0);
    expect(shifted.x - base.x).toBeCloseTo(dx);
    expect(shifted.y).toBe(base.y);
  });
});

describe('clip and outline', () => {
  test('a circle on its square, the outline inside it', () => {
    expect(photoClipOutline('oval', 480, 480)).toEqual({ kind: 'circle', cx: 240, cy: 240, r: 240 });
    expect(photoBorderOutline('circle', 480, 480, 4)).toMatchObject({ r: 228, lineWidth: 24 });
  });
  test('polygons in fractions of the square; the rect outline inset by half the line', () => {
    expect(photoClipOutline('triangle', 600, 600).points).toEqual([{ x: 300, y: 0 }, { x: 0, y: 600 }, { x: 600, y: 600 }]);
    expect(photoClipOutline('heart', 100, 100).points).toHaveLength(14);
    expect(photoBorderOutline('rect', 600, 720, 3)).toEqual({ kind: 'rect', x: 9, y: 9, width: 582, height: 702, lineWidth: 18 });
  });
});

describe('whether a photo needs processing', () => {
  test.each([
    [{}, false],
    [{ photoShape: 'rect', photoScale: 1, photoX: 0 }, false],
    [{ photoScale: 0 }, false],
    [{ photoShape: 'circle' }, true],
    [{ photoScale: 1.2 }, true],
    [{ photoX: -5 }, true],
    [{ photoY: 3 }, true],
    [{ photoBorderWidth: 2 }, true],
    [{ borderRadius: 8 }, true],
  ])('%j → %s', (el, expected) => {
    expect(needsPhotoProcessing('data:image/png;base64,AA', { type: 'photo', ...el })).toBe(expected);
  });
  test('nothing to process without a photo', () => {
    expect(needsPhotoProcessing('', { photoShape: 'circle' })).toBe(false);
  });
});
