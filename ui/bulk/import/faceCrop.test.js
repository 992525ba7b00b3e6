import { describe, expect, test } from 'vitest';
import { chooseFace, cropPlacement, detectionWorkSize, toPhotoPixels } from './faceCrop.js';
import { adjustedCentre, adjustedDrawSize, rotateLeft, rotateRight, zoomIn, zoomOut, zoomPercent } from './photoAdjustment.js';

const rect = (x, y, width, height) => ({ x, y, width, height });

describe('detection copy', () => {
  test.each([
    [4000, 3000, 0.2, 800, 600],
    [1200, 1600, 0.5, 600, 800],
    [800, 600, 1, 800, 600],
    [512, 600, 1, 512, 600],
    [801, 10, 800 / 801, 800, 10],
  ])('%i x %i is searched at %f as %i x %i', (w, h, k, width, height) => {
    expect(detectionWorkSize(w, h)).toEqual({ k, width, height });
  });

  test('a face found on the 800 by 600 copy of a 4000 by 3000 photo is multiplied by 5', () => {
    const { k } = detectionWorkSize(4000, 3000);
    const face = toPhotoPixels(rect(100, 80, 60, 60), k);
    expect(face.x).toBeCloseTo(500);
    expect(face.y).toBeCloseTo(400);
    expect(face.width).toBeCloseTo(300);
    expect(face.height).toBeCloseTo(300);
  });
});

describe('chooseFace', () => {
  // An 800 by 600 picture; its centre is (400, 300).
  test.each([
    ['no faces', [], null],
    ['the larger of two faces equally far from the centre', [rect(100, 250, 60, 60), rect(640, 250, 80, 80)], 1],
    ['a central face over a slightly larger one in a corner', [rect(0, 0, 110, 110), rect(360, 250, 100, 100)], 1],
    ['a much larger face even off centre', [rect(360, 250, 40, 40), rect(0, 0, 200, 200)], 1],
    ['equal weights: the first listed', [rect(100, 250, 60, 60), rect(640, 250, 60, 60)], 0],
  ])('%s', (_, faces, expected) => {
    expect(chooseFace(faces, 800, 600)).toBe(expected === null ? null : faces[expected]);
  });
});

describe('cropPlacement on 1200 by 1600', () => {
  test('a face 200 high in a 1000 by 1000 photo is scaled 2.24 with its top at 384', () => {
    const face = rect(400, 300, 200, 200);
    const place = cropPlacement(1000, 1000, face);
    expect(place.scale).toBeCloseTo(2.24);
    expect(place.y + face.y * place.scale).toBeCloseTo(384);
    expect(place.x + (face.x + face.width / 2) * place.scale).toBeCloseTo(600);
    expect(place.width).toBeCloseTo(2240);
  });

  test('a large face is never drawn below the cover scale', () => {
    const place = cropPlacement(1000, 1000, rect(0, 0, 900, 900));
    expect(place.scale).toBeCloseTo(1.6);
  });

  test.each([
    ['top-left corner', rect(0, 0, 100, 100)],
    ['bottom-right corner', rect(900, 900, 100, 100)],
    ['left edge', rect(0, 450, 80, 80)],
  ])('a face at the %s shifts the photo only as far as it still covers the card', (_, face) => {
    const place = cropPlacement(1000, 1000, face);
    expect(place.x).toBeLessThanOrEqual(0);
    expect(place.y).toBeLessThanOrEqual(0);
    expect(place.x + place.width).toBeGreaterThanOrEqual(1200 - 1e-9);
    expect(place.y + place.height).toBeGreaterThanOrEqual(1600 - 1e-9);
  });

  test.each([
    [4000, 3000, 1600 / 3000],
    [1200, 1600, 1],
    [600, 400, 4],
  ])('without a face a %i x %i photo is centred at the cover scale', (w, h, scale) => {
    const place = cropPlacement(w, h, null);
    expect(place.scale).toBeCloseTo(scale);
    expect(place.x + place.width / 2).toBeCloseTo(600);
    expect(place.y + place.height / 2).toBeCloseTo(800);
  });
});

describe('crop dialog settings', () => {
  test('turning left from the start runs -90, -180, -270, 0; right runs back', () => {
    const left = [0];
    for (let i = 0; i < 4; i += 1) left.push(rotateLeft(left.at(-1)));
    expect(left.map((r) => r + 0)).toEqual([0, -90, -180, -270, 0]);
    expect(rotateRight(-90)).toBe(0);
    expect(rotateRight(270)).toBe(0);
  });

  test.each([
    [zoomOut, 0.55, 0.5], [zoomOut, 0.5, 0.5], [zoomOut, 1, 0.9], [zoomOut, 0.7, 0.6],
    [zoomIn, 2.95, 3], [zoomIn, 3, 3], [zoomIn, 1.1, 1.2], [zoomIn, 0.2 + 0.1, 0.4],
  ])('%o from %f gives %f', (step, from, to) => {
    expect(step(from)).toBe(to);
  });

  test.each([[1, '100%'], [1.234, '123%'], [0.5, '50%']])('zoom %f reads %s', (zoom, text) => {
    expect(zoomPercent(zoom)).toBe(text);
  });

  test.each([
    [4000, 3000, 1, 1600 * (4 / 3), 1600],
    [900, 1600, 1, 1200, 1200 / (900 / 1600)],
    [1200, 1600, 2, 2400, 3200],
  ])('a %i x %i photo at zoom %f is drawn %f x %f', (w, h, zoom, width, height) => {
    const size = adjustedDrawSize(w, h, zoom);
    expect(size.width).toBeCloseTo(width);
    expect(size.height).toBeCloseTo(height);
  });

  test('a preview offset moves the photo 1200 / 270 times as far on the output', () => {
    expect(adjustedCentre({ x: 27, y: -27 })).toEqual({ x: 720, y: 680 });
  });
});
