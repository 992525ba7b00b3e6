// Editing a pen outline: nodes (`points`) joined by quadratic edges whose
// controls are `curves`, all in percent of the element's box. Each operation
// takes the element and gives the new fields; the caller commits them.
import { autoCurveControls } from '../../../model/shapeGeometry.js';

export const MIN_PEN_NODES = 3;
export const PEN_DRAG_LIMIT = 500;
export const MIN_NODES_MESSAGE = 'Reshape boundary must have at least 3 points!';
const EDGE_SAMPLES = 20;

function nodesOf(element) {
  return Array.isArray(element.points) ? element.points.map((p) => ({ x: Number(p.x) || 0, y: Number(p.y) || 0 })) : [];
}

/** Control of edge i (node i to i + 1): its entry of `curves`, else the edge's midpoint. */
export function edgeControl(element, points, i) {
  const c = Array.isArray(element.curves) ? element.curves[i] : null;
  if (c && Number.isFinite(Number(c.cx)) && Number.isFinite(Number(c.cy)) && c.cx !== null && c.cy !== null) {
    return { cx: Number(c.cx), cy: Number(c.cy) };
  }
  const p = points[i];
  const n = points[(i + 1) % points.length];
  return { cx: (p.x + n.x) / 2, cy: (p.y + n.y) / 2 };
}

function controlsOf(element, points) {
  return points.map((_, i) => edgeControl(element, points, i));
}

/**
 * A node at the spot of the outline nearest to `point` (percent): each edge is
 * sampled 21 times, the nearest sample's edge is split there, so the outline
 * keeps its shape. Gives `{ points, curves }`, or null for an outline of fewer
 * than two nodes.
 */
export function addPenNode(element, point) {
  const points = nodesOf(element);
  if (points.length < 2) return null;
  const curves = controlsOf(element, points);
  let best = { d: Infinity, edge: 0, t: 0 };
  for (let e = 0; e < points.length; e += 1) {
    const p0 = points[e];
    const p1 = points[(e + 1) % points.length];
    const c = curves[e];
    for (let s = 0; s <= EDGE_SAMPLES; s += 1) {
      const t = s / EDGE_SAMPLES;
      const u = 1 - t;
      const bx = u * u * p0.x + 2 * u * t * c.cx + t * t * p1.x;
      const by = u * u * p0.y + 2 * u * t * c.cy + t * t * p1.y;
      const d = Math.hypot(bx - point.x, by - point.y);
      if (d < best.d) best = { d, edge: e, t, node: { x: bx, y: by } };
    }
  }
  const { edge, t, node } = best;
  const p0 = points[edge];
  const p1 = points[(edge + 1) % points.length];
  const c = curves[edge];
  const nextPoints = [...points.slice(0, edge + 1), node, ...points.slice(edge + 1)];
  const nextCurves = [
    ...curves.slice(0, edge),
    { cx: (1 - t) * p0.x + t * c.cx, cy: (1 - t) * p0.y + t * c.cy },
    { cx: (1 - t) * c.cx + t * p1.x, cy: (1 - t) * c.cy + t * p1.y },
    ...curves.slice(edge + 1),
  ];
  return { points: nextPoints, curves: nextCurves };
}

/** Without node i and the edge leaving it; null when the outline has 3 nodes or fewer. */
export function deletePenNode(element, index) {
  const points = nodesOf(element);
  if (points.length <= MIN_PEN_NODES || index < 0 || index >= points.length) return null;
  const curves = controlsOf(element, points);
  return {
    points: points.filter((_, i) => i !== index),
    curves: curves.filter((_, i) => i !== index),
  };
}

const clampDrag = (v) => Math.min(PEN_DRAG_LIMIT, Math.max(-PEN_DRAG_LIMIT, v));

/**
 * One move of a dragged handle to `point` (percent, held within -500 to 500):
 * a node takes the point and both its edges become straight; a control takes
 * the point. `activeDragPoint` is { type: "point" | "curve", index }.
 */
export function dragPenHandle(element, activeDragPoint, point) {
  const points = nodesOf(element);
  const n = points.length;
  const { type, index } = activeDragPoint ?? {};
  if (n === 0 || !(index >= 0 && index < n)) return null;
  const p = { x: clampDrag(point.x), y: clampDrag(point.y) };
  const curves = controlsOf(element, points);
  if (type === 'point') {
    points[index] = p;
    const before = points[(index - 1 + n) % n];
    const after = points[(index + 1) % n];
    curves[(index - 1 + n) % n] = { cx: (before.x + p.x) / 2, cy: (before.y + p.y) / 2 };
    curves[index] = { cx: (p.x + after.x) / 2, cy: (p.y + after.y) / 2 };
  } else if (type === 'curve') {
    curves[index] = { cx: p.x, cy: p.y };
  } else {
    return null;
  }
  return { points, curves };
}

/** Corner rounding from the panel's slider: a whole number from 0 to 50. */
export function cornerRoundingPatch(value) {
  const v = Math.round(Number(value));
  return { cornerRadius: Number.isFinite(v) ? Math.min(50, Math.max(0, v)) : 0 };
}

/** "Auto-Smooth": smooth controls on every edge, straight corners. */
export function autoSmoothPatch(element) {
  return { curves: autoCurveControls(nodesOf(element)), cornerRadius: 0 };
}

/** "Straighten": every control on its edge's midpoint, straight corners. */
export function straightenPatch(element) {
  const points = nodesOf(element);
  return {
    curves: points.map((p, i) => {
      const n = points[(i + 1) % points.length];
      return { cx: (p.x + n.x) / 2, cy: (p.y + n.y) / 2 };
    }),
    cornerRadius: 0,
  };
}
