import { describe, it, expect } from 'vitest';
import {
  shapePolygonPoints, heartShapePath, heartShapeFit, heartShapeTransform, scaledHeartPath,
  shapeOutlinePoints, shapePolygonSvgPoints, shapePolygonClipPath, curvedPolygonPath,
  roundedPolygonPath, autoCurveControls, elementClipPath, presetShapeClipPath, toEditableShape,
} from './shapeGeometry.js';

/** Reads "L x y" style commands back into numbers for checks. */
function commands(path) {
  return path.split(/ (?=[A-Za-z])/).map((c) => {
    const [letter, ...nums] = c.split(' ');
    return [letter, ...nums.map(Number)];
  });
}

describe('preset outlines', () => {
  it.each([
    ['triangle', 3], ['star', 10], ['hexagon', 6], ['pentagon', 5], ['diamond', 4], ['heart', 14],
  ])('%s has %d points', (key, count) => {
    expect(shapePolygonPoints[key]).toHaveLength(count);
  });

  it('writes the heart as a closed point list of fifteen entries', () => {
    const closed = shapeOutlinePoints('heart', true);
    expect(closed).toHaveLength(15);
    expect(closed[14]).toEqual(closed[0]);
    expect(shapeOutlinePoints('triangle', true)).toHaveLength(3);
    expect(shapeOutlinePoints('nonsense')).toEqual([]);
  });

  it('gives SVG polygon points and CSS polygons', () => {
    expect(shapePolygonSvgPoints('triangle')).toBe('50,0 0,100 100,100');
    expect(shapePolygonSvgPoints('nonsense')).toBe('');
    expect(shapePolygonClipPath('triangle')).toBe('polygon(50% 0%, 0% 100%, 100% 100%)');
    expect(shapePolygonClipPath('heart').split(', ')).toHaveLength(15);
  });

  it('hands out copies that callers may change', () => {
    const list = shapeOutlinePoints('diamond');
    list[0].x = 999;
    expect(shapePolygonPoints.diamond[0].x).toBe(50);
  });
});

describe('heart shape', () => {
  it('in a box 200 wide and 100 high becomes 100 by 100 moved 50 to the right', () => {
    const fit = heartShapeFit(200, 100);
    expect(fit.scale).toBeCloseTo(100 / 24, 12);
    expect(fit.dx).toBeCloseTo(50, 12);
    expect(fit.dy).toBeCloseTo(0, 12);
    expect(heartShapeTransform(24, 24)).toBe('translate(0 0) scale(1)');
  });

  it('scales the path into the box: absolute points moved, relative ones only scaled', () => {
    // in its own 24 by 24 box the path is unchanged, only spelled with spaces
    expect(scaledHeartPath(24, 24)).toBe(
      'M 12 21.35 l -1.45 -1.32 C 5.4 15.36 2 12.28 2 8.5 2 5.42 4.42 3 7.5 3 '
      + 'c 1.74 0 3.41 0.81 4.5 2.09 C 13.09 3.81 14.76 3 16.5 3 19.58 3 22 5.42 22 8.5 '
      + 'c 0 3.78 -3.4 6.86 -8.55 11.54 L 12 21.35 z',
    );
    expect(heartShapePath.startsWith('M12 21.35l-1.45-1.32C5.4')).toBe(true);
    const path = scaledHeartPath(200, 100);
    const s = 100 / 24;
    const [first] = commands(path);
    expect(first[0]).toBe('M');
    expect(first[1]).toBeCloseTo(12 * s + 50, 5);
    expect(first[2]).toBeCloseTo(21.35 * s, 5);
    const second = commands(path)[1];
    expect(second[0]).toBe('l');
    expect(second[1]).toBeCloseTo(-1.45 * s, 5);
    expect(path.endsWith('z')).toBe(true);
  });
});

describe('curvedPolygonPath', () => {
  it.each([
    [
      'straight edges through midpoints when no curves',
      [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }], undefined, 200, 100,
      'M 0 0 Q 100 0 200 0 Q 200 50 200 100 Q 100 50 0 0',
    ],
    [
      'uses a present control, midpoint for a missing entry',
      [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }], [{ cx: 50, cy: -20 }, null], 100, 100,
      'M 0 0 Q 50 -20 100 0 Q 100 50 100 100 Q 50 50 0 0',
    ],
    [
      'writes the shortest decimal form',
      [{ x: 10, y: 10 }, { x: 90, y: 10 }, { x: 50, y: 90 }], undefined, 33, 33,
      'M 3.3 3.3 Q 16.5 3.3 29.7 3.3 Q 23.1 16.5 16.5 29.7 Q 9.9 16.5 3.3 3.3',
    ],
  ])('%s', (_name, points, curves, w, h, expected) => {
    expect(curvedPolygonPath(points, curves, w, h)).toBe(expected);
  });

  it('gives an empty text without points', () => {
    expect(curvedPolygonPath([], [], 10, 10)).toBe('');
    expect(curvedPolygonPath(null, null, 10, 10)).toBe('');
  });
});

describe('roundedPolygonPath', () => {
  const square = [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }];

  it('with cornerRadius 50 on a square rounds every corner by half the edge: curves meet at the midpoints', () => {
    expect(roundedPolygonPath(square, 50, 100, 100)).toBe(
      'M 0 50 Q 0 0 50 0 L 50 0 Q 100 0 100 50 L 100 50 Q 100 100 50 100 L 50 100 Q 0 100 0 50 Z',
    );
  });

  it('caps the cut at half the shorter adjacent edge', () => {
    // k = min(100 % of 100, 50, 50) = 50, as for 50 %
    expect(roundedPolygonPath(square, 100, 100, 100)).toBe(roundedPolygonPath(square, 50, 100, 100));
  });

  it.each([
    ['radius 0', 0],
    ['a radius giving exactly 0.1 px', 0.1],
    ['a radius giving less than 0.1 px', 0.05],
  ])('keeps the corners sharp for %s', (_name, radius) => {
    expect(roundedPolygonPath(square, radius, 100, 100)).toBe('M 0 0 L 100 0 L 100 100 L 0 100 Z');
  });

  it('rounds with a radius just above 0.1 px', () => {
    expect(roundedPolygonPath(square, 0.2, 100, 100)).toContain('Q 0 0');
  });

  it('measures the radius in percent of the shorter side', () => {
    // box 200 x 100, 10 % of 100 = 10 px
    const path = roundedPolygonPath(square, 10, 200, 100);
    expect(path.startsWith('M 0 10 Q 0 0 10 0 L 190 0 Q 200 0 200 10')).toBe(true);
  });

  it('gives an empty text for fewer than three points', () => {
    expect(roundedPolygonPath(square.slice(0, 2), 50, 100, 100)).toBe('');
    expect(roundedPolygonPath(undefined, 50, 100, 100)).toBe('');
  });

  it('does not fail on coinciding points (zero-length edges)', () => {
    const path = roundedPolygonPath([{ x: 0, y: 0 }, { x: 0, y: 0 }, { x: 100, y: 100 }], 50, 100, 100);
    expect(path).not.toMatch(/NaN|Infinity/);
    expect(path.endsWith(' Z')).toBe(true);
  });
});

describe('autoCurveControls', () => {
  it('gives an empty list for fewer than three points', () => {
    expect(autoCurveControls([{ x: 0, y: 0 }, { x: 1, y: 1 }])).toEqual([]);
    expect(autoCurveControls(null)).toEqual([]);
  });

  it('bends each edge of a diamond outward by 0.15 of its length', () => {
    const controls = autoCurveControls(shapeOutlinePoints('diamond'));
    expect(controls).toHaveLength(4);
    // edge (50,0)->(100,50): t1 = (1,0), t2 = (0,1), S = 50·√2
    const bend = 0.15 * 50 * Math.SQRT2;
    expect(controls[0].cx).toBeCloseTo(75 + bend, 10);
    expect(controls[0].cy).toBeCloseTo(25 - bend, 10);
  });

  it('counts a zero-length direction as length 1', () => {
    const controls = autoCurveControls([{ x: 0, y: 0 }, { x: 50, y: 0 }, { x: 0, y: 0 }]);
    for (const c of controls) {
      expect(Number.isFinite(c.cx) && Number.isFinite(c.cy)).toBe(true);
    }
  });
});

describe('elementClipPath', () => {
  const triPoints = [{ x: 50, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }];
  it.each([
    ['photo "oval" with points: the ellipse, not the points',
      { type: 'photo', photoShape: 'oval', points: triPoints, width: 100, height: 100 }, 'ellipse(50% 50% at 50% 50%)'],
    ['photo "circle"', { type: 'photo', photoShape: 'circle' }, 'ellipse(50% 50% at 50% 50%)'],
    ['photo "triangle"', { type: 'photo', photoShape: 'triangle' }, 'polygon(50% 0%, 0% 100%, 100% 100%)'],
    ['photo with an unknown shape', { type: 'photo', photoShape: 'blob' }, 'none'],
    ['photo "rect"', { type: 'photo', photoShape: 'rect' }, 'none'],
    ['shape element without points', { type: 'shape', shapeType: 'star', width: 10, height: 10 }, 'none'],
    ['element with an empty points list', { type: 'custom_shape', points: [], width: 10, height: 10 }, 'none'],
    ['custom shape with curves',
      { type: 'custom_shape', points: triPoints, width: 100, height: 50 },
      "path('M 50 0 Q 75 25 100 50 Q 50 50 0 50 Q 25 25 50 0')"],
    ['custom shape with rounded corners',
      { type: 'custom_shape', points: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }], cornerRadius: 50, width: 100, height: 100 },
      "path('M 0 50 Q 0 0 50 0 L 50 0 Q 100 0 100 50 L 100 50 Q 100 100 50 100 L 50 100 Q 0 100 0 50 Z')"],
    ['rect photo reshaped by the pen tool follows its points',
      { type: 'photo', photoShape: 'rect', points: triPoints, width: 100, height: 50 },
      "path('M 50 0 Q 75 25 100 50 Q 50 50 0 50 Q 25 25 50 0')"],
  ])('%s', (_name, element, expected) => {
    expect(elementClipPath(element)).toBe(expected);
  });

  it('the heart photo frame is a closed 15-entry polygon', () => {
    const clip = elementClipPath({ type: 'photo', photoShape: 'heart' });
    expect(clip.startsWith('polygon(50% 24%, 62% 10%')).toBe(true);
    expect(clip.endsWith('38% 10%, 50% 24%)')).toBe(true);
  });

  it('gives "none" for no element', () => {
    expect(elementClipPath(null)).toBe('none');
  });
});

describe('presetShapeClipPath', () => {
  it.each([
    [undefined, 'none'], ['rect', 'none'], ['circle', 'ellipse(50% 50% at 50% 50%)'],
    ['diamond', 'polygon(50% 0%, 100% 50%, 50% 100%, 0% 50%)'], ['blob', null],
  ])('%j', (shapeType, expected) => {
    expect(presetShapeClipPath(shapeType, 100, 100)).toBe(expected);
  });
  it('cuts a heart by the scaled heart outline', () => {
    expect(presetShapeClipPath('heart', 200, 100)).toBe(`path('${scaledHeartPath(200, 100)}')`);
  });
});

describe('toEditableShape', () => {
  const mid = (points) => points.map((p, i) => {
    const n = points[(i + 1) % points.length];
    return { cx: (p.x + n.x) / 2, cy: (p.y + n.y) / 2 };
  });

  it('changes nothing for an element that has points', () => {
    expect(toEditableShape({ type: 'custom_shape', points: [{ x: 0, y: 0 }] })).toEqual({});
  });

  it('gives a circle shape four points with the box corners as controls', () => {
    expect(toEditableShape({ type: 'shape', shapeType: 'circle' })).toEqual({
      type: 'custom_shape',
      points: [{ x: 50, y: 0 }, { x: 100, y: 50 }, { x: 50, y: 100 }, { x: 0, y: 50 }],
      curves: [{ cx: 100, cy: 0 }, { cx: 100, cy: 100 }, { cx: 0, cy: 100 }, { cx: 0, cy: 0 }],
    });
  });

  it.each([
    ['shape rect', { type: 'shape', shapeType: 'rect' }, 'custom_shape', 8, [0, 0]],
    ['text element (no shape: rect)', { type: 'text', content: 'Hi' }, 'custom_shape', 8, [0, 0]],
    ['triangle', { type: 'shape', shapeType: 'triangle' }, 'custom_shape', 6, [50, 0]],
    ['diamond', { type: 'shape', shapeType: 'diamond' }, 'custom_shape', 8, [50, 0]],
    ['pentagon', { type: 'shape', shapeType: 'pentagon' }, 'custom_shape', 5, [50, 0]],
    ['hexagon', { type: 'shape', shapeType: 'hexagon' }, 'custom_shape', 6, [25, 0]],
    ['star', { type: 'shape', shapeType: 'star' }, 'custom_shape', 10, [50, 0]],
    ['heart', { type: 'shape', shapeType: 'heart' }, 'custom_shape', 14, [50, 24]],
    ['unknown: octagon', { type: 'shape', shapeType: 'blob' }, 'custom_shape', 8, [30, 0]],
    ['photo by its photoShape', { type: 'photo', photoShape: 'hexagon' }, 'photo', 6, [25, 0]],
    ['photoShape of a non-photo is not read', { type: 'image', photoShape: 'circle' }, 'custom_shape', 8, [0, 0]],
    ['photo without a shape', { type: 'photo' }, 'photo', 8, [0, 0]],
    ['photo oval', { type: 'photo', photoShape: 'oval' }, 'photo', 4, [50, 0]],
  ])('%s', (_name, element, type, count, first) => {
    const patch = toEditableShape(element);
    expect(Object.keys(patch).sort()).toEqual(['curves', 'points', 'type']);
    expect(patch.type).toBe(type);
    expect(patch.points).toHaveLength(count);
    expect(patch.curves).toHaveLength(count);
    expect([patch.points[0].x, patch.points[0].y]).toEqual(first);
    if (!['circle', 'oval'].includes(element.shapeType || element.photoShape)) {
      expect(patch.curves).toEqual(mid(patch.points));
    }
  });

  it('gives the octagon with the listed controls', () => {
    expect(toEditableShape({ type: 'shape', shapeType: 'blob' }).curves).toEqual([
      { cx: 50, cy: 0 }, { cx: 85, cy: 15 }, { cx: 100, cy: 50 }, { cx: 85, cy: 85 },
      { cx: 50, cy: 100 }, { cx: 15, cy: 85 }, { cx: 0, cy: 50 }, { cx: 15, cy: 15 },
    ]);
  });

  it('prefers shapeType over photoShape', () => {
    expect(toEditableShape({ type: 'photo', shapeType: 'triangle', photoShape: 'circle' }).points).toHaveLength(6);
  });
});
