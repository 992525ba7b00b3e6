import { describe, it, expect } from 'vitest';
import {
  normalizeHex, parseGradient, svgGradientVector, isGradient, formatGradient,
} from './colors.js';

describe('normalizeHex', () => {
  it.each([
    ['ABC', '#AABBCC'],
    ['abc', '#aabbcc'],
    ['#3B82f6', '#3B82f6'],
    ['  #123456  ', '#123456'],
    ['123456', '#123456'],
    ['red', '#000000'],
    ['#3b82f6cc', '#000000'],
    ['rgb(1, 2, 3)', '#000000'],
    ['', '#000000'],
    ['   ', '#000000'],
    ['#xyz', '#000000'],
    ['linear-gradient(90deg, #fff, #000)', '#fff'],
    ['linear-gradient(90deg, #3b82f6cc, #000)', '#3b82f6cc'],
    ['linear-gradient(to right, red, blue)', '#000000'],
    ['radial-gradient(circle, #ABCDEF, #000)', '#ABCDEF'],
  ])('%j gives %j', (value, expected) => {
    expect(normalizeHex(value)).toBe(expected);
  });

  it.each([[null], [undefined], [12], [{}], [['#fff']]])('non-text %j gives #000000', (value) => {
    expect(normalizeHex(value)).toBe('#000000');
  });
});

describe('parseGradient', () => {
  it.each([
    ['radial-gradient(circle, #ff0000, #0000ff)', { type: 'radial', angle: 135, color1: '#ff0000', color2: '#0000ff' }],
    ['linear-gradient(0deg, #111111, #222222)', { type: 'linear', angle: 0, color1: '#111111', color2: '#222222' }],
    ['linear-gradient(45deg, #111, #222222)', { type: 'linear', angle: 45, color1: '#111', color2: '#222222' }],
    ['#123456', { type: 'linear', angle: 135, color1: '#123456', color2: '#3b82f6' }],
    ['linear-gradient(to right, red, blue)', { type: 'linear', angle: 135, color1: '#3b82f6', color2: '#ec4899' }],
    // a sign before the angle is not read
    ['linear-gradient(-45deg, #111111, #222222)', { type: 'linear', angle: 45, color1: '#111111', color2: '#222222' }],
    // only one colour: second stop default; third stop dropped
    ['linear-gradient(90deg, #abcdef)', { type: 'linear', angle: 90, color1: '#abcdef', color2: '#ec4899' }],
    ['linear-gradient(90deg, #a1a1a1, #b2b2b2, #c3c3c3)', { type: 'linear', angle: 90, color1: '#a1a1a1', color2: '#b2b2b2' }],
    ['  radial-gradient(circle, #fff, #000)  ', { type: 'radial', angle: 135, color1: '#fff', color2: '#000' }],
  ])('%j', (value, expected) => {
    expect(parseGradient(value)).toEqual(expected);
  });

  it.each([[null], [42], ['red'], ['']])('plain or non-text %j gives the plain fallback', (value) => {
    expect(parseGradient(value)).toEqual({ type: 'linear', angle: 135, color1: '#000000', color2: '#3b82f6' });
  });

  it('reads back the gradient texts the designer writes without loss', () => {
    for (const g of [
      { type: 'linear', angle: 135, color1: '#3b82f6', color2: '#ec4899' },
      { type: 'linear', angle: 0, color1: '#FFFFFF', color2: '#000' },
      { type: 'radial', angle: 135, color1: '#ff0000', color2: '#0000ff' },
    ]) {
      expect(parseGradient(formatGradient(g))).toEqual(g);
    }
    expect(formatGradient({ type: 'linear', angle: 135, color1: '#3b82f6', color2: '#ec4899' }))
      .toBe('linear-gradient(135deg, #3b82f6, #ec4899)');
    expect(formatGradient({ type: 'radial', color1: '#fff', color2: '#000' }))
      .toBe('radial-gradient(circle, #fff, #000)');
  });

  it('isGradient looks for the word "gradient"', () => {
    expect(isGradient('linear-gradient(90deg, #fff, #000)')).toBe(true);
    expect(isGradient('#fff')).toBe(false);
    expect(isGradient(null)).toBe(false);
  });
});

describe('svgGradientVector', () => {
  it.each([
    [0, { x1: 50, y1: 100, x2: 50, y2: 0 }],
    [45, { x1: 15, y1: 85, x2: 85, y2: 15 }],
    [90, { x1: 0, y1: 50, x2: 100, y2: 50 }],
    [135, { x1: 15, y1: 15, x2: 85, y2: 85 }],
    [180, { x1: 50, y1: 0, x2: 50, y2: 100 }],
    [270, { x1: 100, y1: 50, x2: 0, y2: 50 }],
    [360, { x1: 50, y1: 100, x2: 50, y2: 0 }],
  ])('angle %d', (angle, expected) => {
    expect(svgGradientVector(angle)).toEqual(expected);
  });

  it('runs a 0-degree gradient from the bottom edge to the top edge, as CSS does', () => {
    // the triangle shape and the rectangle shape share the same value and direction
    const { angle } = parseGradient('linear-gradient(0deg, #000000, #ffffff)');
    const v = svgGradientVector(angle);
    expect(v.y1).toBe(100);
    expect(v.y2).toBe(0);
    expect(v.x1).toBe(v.x2);
  });

  it('never gives negative zero and never fails on bad input', () => {
    for (const angle of [0, 90, 180, 270]) {
      for (const n of Object.values(svgGradientVector(angle))) expect(Object.is(n, -0)).toBe(false);
    }
    expect(svgGradientVector('x')).toEqual(svgGradientVector(135));
    expect(svgGradientVector(null)).toEqual(svgGradientVector(135));
  });
});
