import { describe, expect, it } from 'vitest';
import { curvedPolygonPath, toEditableShape } from '../../../model/shapeGeometry.js';
import { elementLocalPoint } from '../../canvas/elementLocalPoint.js';
import {
  addPenNode, autoSmoothPatch, cornerRoundingPatch, deletePenNode, dragPenHandle, straightenPatch,
} from './penOutline.js';

const square = (extra = {}) => ({
  points: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }], ...extra,
});

function quad(p0, c, p1, t) {
  const u = 1 - t;
  return { x: u * u * p0.x + 2 * u * t * c.cx + t * t * p1.x, y: u * u * p0.y + 2 * u * t * c.cy + t * t * p1.y };
}

describe('addPenNode', () => {
  it('a press halfway along a straight edge of a square puts a node at its midpoint, keeping the outline', () => {
    const el = square();
    const result = addPenNode(el, { x: 51, y: 3 });
    expect(result.points).toEqual([{ x: 0, y: 0 }, { x: 50, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }]);
    expect(result.curves.slice(0, 2)).toEqual([{ cx: 25, cy: 0 }, { cx: 75, cy: 0 }]);
    expect(curvedPolygonPath(result.points, result.curves, 100, 100))
      .toBe('M 0 0 Q 25 0 50 0 Q 75 0 100 0 Q 100 50 100 100 Q 50 100 0 100 Q 0 50 0 0');
  });

  it('a split of a curved edge lies on the old curve (de Casteljau)', () => {
    const el = { points: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 50, y: 100 }], curves: [{ cx: 50, cy: -60 }] };
    const { points, curves } = addPenNode(el, { x: 30, y: -22 });
    const old = { p0: el.points[0], c: el.curves[0], p1: el.points[1] };
    for (const t of [0.25, 0.5, 0.75]) {
      const first = quad(old.p0, curves[0], points[1], t);
      const second = quad(points[1], curves[1], old.p1, t);
      // Every point of both halves lies on the old curve: find its parameter by x along the symmetric curve.
      for (const q of [first, second]) {
        const tt = q.x / 100;
        const onOld = quad(old.p0, old.c, old.p1, tt);
        expect(q.y).toBeCloseTo(onOld.y, 6);
      }
    }
    expect(points).toHaveLength(4);
    expect(curves).toHaveLength(4);
    expect(curves[3]).toEqual({ cx: 25, cy: 50 }); // the untouched closing edge keeps its midpoint
  });

  it('the earliest edge wins a tie at a shared node', () => {
    const { points } = addPenNode(square(), { x: 110, y: -10 });
    expect(points[1]).toEqual({ x: 100, y: 0 });
    expect(points).toHaveLength(5);
  });
});

describe('deletePenNode', () => {
  it('leaves a triangle of a 4-node outline; the edge before runs on with its own control', () => {
    const el = square({ curves: [{ cx: 50, cy: -20 }, { cx: 120, cy: 50 }, { cx: 50, cy: 120 }, { cx: -20, cy: 50 }] });
    expect(deletePenNode(el, 1)).toEqual({
      points: [{ x: 0, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }],
      curves: [{ cx: 50, cy: -20 }, { cx: 50, cy: 120 }, { cx: -20, cy: 50 }],
    });
  });

  it('refuses at 3 nodes', () => {
    expect(deletePenNode({ points: [{ x: 0, y: 0 }, { x: 1, y: 0 }, { x: 0, y: 1 }] }, 0)).toBeNull();
  });
});

describe('dragPenHandle', () => {
  const bent = square({ curves: [{ cx: 50, cy: -20 }, { cx: 120, cy: 50 }, { cx: 50, cy: 120 }, { cx: -20, cy: 50 }] });

  it('a node drag straightens both edges at the node and leaves the others bent', () => {
    const { points, curves } = dragPenHandle(bent, { type: 'point', index: 0 }, { x: 10, y: 20 });
    expect(points[0]).toEqual({ x: 10, y: 20 });
    expect(curves).toEqual([{ cx: 55, cy: 10 }, { cx: 120, cy: 50 }, { cx: 50, cy: 120 }, { cx: 5, cy: 60 }]);
  });

  it('a control drag bends only its edge', () => {
    const { points, curves } = dragPenHandle(bent, { type: 'curve', index: 2 }, { x: 40, y: 150 });
    expect(points).toEqual(bent.points);
    expect(curves).toEqual([{ cx: 50, cy: -20 }, { cx: 120, cy: 50 }, { cx: 40, cy: 150 }, { cx: -20, cy: 50 }]);
  });

  it.each([
    [{ x: 9000, y: -700 }, { x: 500, y: -500 }],
    [{ x: -501, y: 499 }, { x: -500, y: 499 }],
  ])('holds a node dragged to %j at %j', (to, held) => {
    expect(dragPenHandle(bent, { type: 'point', index: 2 }, to).points[2]).toEqual(held);
  });
});

describe('panel operations', () => {
  it.each([[12.6, 13], [-4, 0], [80, 50], ['x', 0]])('corner rounding %j gives %j', (v, r) => {
    expect(cornerRoundingPatch(v)).toEqual({ cornerRadius: r });
  });

  it('Auto-Smooth bends the edges of a square outward and clears rounding; Straighten puts every control at its midpoint', () => {
    const el = square({ cornerRadius: 20 });
    const smooth = autoSmoothPatch(el);
    expect(smooth.cornerRadius).toBe(0);
    expect(smooth.curves).toHaveLength(4);
    expect(smooth.curves[0].cx).toBeCloseTo(50);
    expect(smooth.curves[0].cy).toBeLessThan(0);
    expect(straightenPatch({ ...el, curves: smooth.curves })).toEqual({
      curves: [{ cx: 50, cy: 0 }, { cx: 100, cy: 50 }, { cx: 50, cy: 100 }, { cx: 0, cy: 50 }], cornerRadius: 0,
    });
  });

  it('Auto-Smooth of a two-node outline gives no controls', () => {
    expect(autoSmoothPatch({ points: [{ x: 0, y: 0 }, { x: 1, y: 1 }] }).curves).toEqual([]);
  });
});

describe('elementLocalPoint', () => {
  const box = { x: 100, y: 50, width: 200, height: 100 };
  it.each([
    ['plain', {}, { x: 150, y: 75 }, { x: 25, y: 25 }],
    ['turned 90 degrees', { rotation: 90 }, { x: 225, y: 50 }, { x: 25, y: 25 }],
    ['mirrored across', { flipX: true }, { x: 150, y: 75 }, { x: 75, y: 25 }],
    ['mirrored up and down', { flipY: true }, { x: 150, y: 75 }, { x: 25, y: 75 }],
    ['turned 90 and mirrored across', { rotation: 90, flipX: true }, { x: 225, y: 50 }, { x: 75, y: 25 }],
  ])('%s', (_, extra, designPoint, expected) => {
    const p = elementLocalPoint({ ...box, ...extra }, designPoint);
    expect(p.x).toBeCloseTo(expected.x, 9);
    expect(p.y).toBeCloseTo(expected.y, 9);
  });
});

describe('converted outlines', () => {
  it('the octagon of a new custom shape takes a node on its first edge', () => {
    const oct = toEditableShape({ shapeType: 'octagon' });
    expect(addPenNode(oct, { x: 50, y: 0 }).points[1]).toEqual({ x: 50, y: 0 });
  });
});
