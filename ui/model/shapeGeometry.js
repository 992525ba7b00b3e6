// Shape geometry: preset outlines, custom outlines with curved or rounded
// corners, CSS clip paths and the pen tool's editable outlines.
//
// Outline coordinates are percent of the box (0..100 across and down, origin
// top-left); drawing paths are in design pixels of the box. Points are
// `{ x, y }`, curve controls `{ cx, cy }`. Nothing here keeps state or throws:
// bad input gives a fixed fallback.

const pts = (...pairs) => Object.freeze(pairs.map(([x, y]) => Object.freeze({ x, y })));

/** Preset outlines in percent of the square or box they fill, in drawing order. */
export const shapePolygonPoints = Object.freeze({
  triangle: pts([50, 0], [0, 100], [100, 100]),
  star: pts([50, 0], [61, 35], [98, 35], [68, 57], [79, 91], [50, 70], [21, 91], [32, 57], [2, 35], [39, 35]),
  hexagon: pts([25, 0], [75, 0], [100, 50], [75, 100], [25, 100], [0, 50]),
  pentagon: pts([50, 0], [100, 38], [82, 100], [18, 100], [0, 38]),
  diamond: pts([50, 0], [100, 50], [50, 100], [0, 50]),
  // photo frames only
  heart: pts([50, 24], [62, 10], [78, 10], [90, 22], [100, 38], [100, 54], [78, 78], [50, 96],
    [22, 78], [0, 54], [0, 38], [10, 22], [22, 10], [38, 10]),
});

/** The outline of heart shapes, in a 24 by 24 box. */
export const heartShapePath = 'M12 21.35l-1.45-1.32C5.4 15.36 2 12.28 2 8.5 2 5.42 4.42 3 7.5 3c1.74 0 3.41.81 4.5 2.09C13.09 3.81 14.76 3 16.5 3 19.58 3 22 5.42 22 8.5c0 3.78-3.4 6.86-8.55 11.54L12 21.35z';

/** View box of `heartShapePath`. */
export const HEART_VIEW_BOX = '0 0 24 24';

/** The CSS clip path of a "circle" or "oval" photo frame. */
export const ELLIPSE_CLIP_PATH = 'ellipse(50% 50% at 50% 50%)';

/** A number in the shortest decimal form that reads back to the same value. */
function num(n) {
  return Object.is(n, -0) ? '0' : String(n);
}

function finite(value) {
  const n = Number(value);
  return value !== null && value !== '' && typeof value !== 'boolean' && Number.isFinite(n) ? n : 0;
}

function pointList(points) {
  return Array.isArray(points)
    ? points.map((p) => ({ x: finite(p && p.x), y: finite(p && p.y) }))
    : [];
}

function boxSize(value) {
  return finite(value);
}

/**
 * The preset outline of a shape key as a point list (fresh copies); `closed`
 * repeats the first point at the end for the heart (the closed point-list form
 * of the photo clip path and frame outline). Unknown keys give an empty list.
 */
export function shapeOutlinePoints(key, closed = false) {
  const outline = Object.prototype.hasOwnProperty.call(shapePolygonPoints, key) ? shapePolygonPoints[key] : null;
  if (!outline) return [];
  const list = outline.map((p) => ({ x: p.x, y: p.y }));
  if (closed && key === 'heart') list.push({ x: list[0].x, y: list[0].y });
  return list;
}

/**
 * The `points` attribute of an SVG polygon (view box "0 0 100 100") for a preset
 * outline: "50,0 0,100 100,100"; the heart with its first point repeated.
 * Unknown keys give an empty text (an empty polygon draws nothing).
 */
export function shapePolygonSvgPoints(key) {
  return shapeOutlinePoints(key, true).map((p) => `${num(p.x)},${num(p.y)}`).join(' ');
}

/**
 * The CSS "polygon(...)" of a preset outline: "polygon(50% 0%, 0% 100%, 100% 100%)";
 * the heart with its first point repeated; "none" for an unknown key.
 */
export function shapePolygonClipPath(key) {
  const list = shapeOutlinePoints(key, true);
  if (list.length === 0) return 'none';
  return `polygon(${list.map((p) => `${num(p.x)}% ${num(p.y)}%`).join(', ')})`;
}

/**
 * How `heartShapePath` stands in a box of width w and height h: scaled by
 * s = min(w, h) / 24 and moved by ((w − 24 s) / 2, (h − 24 s) / 2), centred and
 * undistorted ("xMidYMid meet").
 */
export function heartShapeFit(width, height) {
  const w = boxSize(width);
  const h = boxSize(height);
  const scale = Math.min(w, h) / 24;
  return { scale, dx: (w - 24 * scale) / 2, dy: (h - 24 * scale) / 2 };
}

/** `heartShapeFit` as an SVG transform: "translate(dx dy) scale(s)". */
export function heartShapeTransform(width, height) {
  const { scale, dx, dy } = heartShapeFit(width, height);
  return `translate(${num(dx)} ${num(dy)}) scale(${num(scale)})`;
}

const PATH_TOKEN = /([MmLlHhVvCcSsQqTtAaZz])|([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)/g;

/**
 * `heartShapePath` scaled and moved into a box of width w and height h, as an
 * SVG path text in box pixels (numbers to six decimals): the outline that
 * renderers cutting a heart with a clip path use.
 */
export function scaledHeartPath(width, height) {
  const { scale, dx, dy } = heartShapeFit(width, height);
  const tokens = [];
  let m;
  PATH_TOKEN.lastIndex = 0;
  while ((m = PATH_TOKEN.exec(heartShapePath)) !== null) tokens.push(m[1] ? m[1] : Number(m[2]));
  const out = [];
  let command = null;
  let args = [];
  const flush = () => {
    if (command === null) return;
    const abs = command === command.toUpperCase();
    const upper = command.toUpperCase();
    const mapped = args.map((v, i) => {
      if (upper === 'H') return abs ? v * scale + dx : v * scale;
      if (upper === 'V') return abs ? v * scale + dy : v * scale;
      if (upper === 'A') {
        const k = i % 7;
        if (k === 0 || k === 1) return v * scale;
        if (k === 5) return abs ? v * scale + dx : v * scale;
        if (k === 6) return abs ? v * scale + dy : v * scale;
        return v;
      }
      if (!abs) return v * scale;
      return i % 2 === 0 ? v * scale + dx : v * scale + dy;
    });
    out.push([command, ...mapped.map((v) => num(Math.round(v * 1e6) / 1e6))].join(' '));
  };
  for (const token of tokens) {
    if (typeof token === 'string') {
      flush();
      command = token;
      args = [];
    } else {
      args.push(token);
    }
  }
  flush();
  return out.join(' ');
}

/**
 * The outline of a custom shape without rounded corners: "M x y " followed by
 * one "Q cx cy nx ny" per point (the last back to the first), joined by single
 * spaces. Control i is `curves[i]` when present, else the edge's midpoint.
 * Percent in, design pixels out. No points give an empty text.
 */
export function curvedPolygonPath(points, curves, width, height) {
  const list = pointList(points);
  if (list.length === 0) return '';
  const w = boxSize(width);
  const h = boxSize(height);
  const controls = Array.isArray(curves) ? curves : [];
  const px = (x) => (x * w) / 100;
  const py = (y) => (y * h) / 100;
  const segments = list.map((p, i) => {
    const n = list[(i + 1) % list.length];
    const c = controls[i];
    let cx;
    let cy;
    if (c && typeof c === 'object' && Number.isFinite(Number(c.cx)) && Number.isFinite(Number(c.cy))
      && c.cx !== null && c.cy !== null && c.cx !== '' && c.cy !== '') {
      cx = Number(c.cx);
      cy = Number(c.cy);
    } else {
      cx = (p.x + n.x) / 2;
      cy = (p.y + n.y) / 2;
    }
    return `Q ${num(px(cx))} ${num(py(cy))} ${num(px(n.x))} ${num(py(n.y))}`;
  });
  return `M ${num(px(list[0].x))} ${num(py(list[0].y))} ${segments.join(' ')}`;
}

/**
 * The outline of a custom shape with rounded corners: every corner cut back by
 * k = min(radius · min(w, h) / 100, half of each adjacent edge) and bent with a
 * quadratic curve through it; corners with k ≤ 0.1 stay sharp. Ends with " Z".
 * Fewer than three points give an empty text. `curves` are not used.
 */
export function roundedPolygonPath(points, cornerRadius, width, height) {
  const list = pointList(points);
  if (list.length < 3) return '';
  const w = boxSize(width);
  const h = boxSize(height);
  const r = finite(cornerRadius);
  const px = list.map((p) => ({ x: (p.x * w) / 100, y: (p.y * h) / 100 }));
  const count = px.length;
  const commands = px.map((c, i) => {
    const p = px[(i - 1 + count) % count];
    const n = px[(i + 1) % count];
    const d1 = Math.hypot(p.x - c.x, p.y - c.y);
    const d2 = Math.hypot(n.x - c.x, n.y - c.y);
    const k = Math.min((r * Math.min(w, h)) / 100, d1 / 2, d2 / 2);
    const move = i === 0 ? 'M' : 'L';
    if (!(k > 0.1)) return `${move} ${num(c.x)} ${num(c.y)}`;
    const l1 = d1 || 1;
    const l2 = d2 || 1;
    const a = { x: c.x + ((p.x - c.x) * k) / l1, y: c.y + ((p.y - c.y) * k) / l1 };
    const b = { x: c.x + ((n.x - c.x) * k) / l2, y: c.y + ((n.y - c.y) * k) / l2 };
    return `${move} ${num(a.x)} ${num(a.y)} Q ${num(c.x)} ${num(c.y)} ${num(b.x)} ${num(b.y)}`;
  });
  return `${commands.join(' ')} Z`;
}

/**
 * One smooth curve control per edge (the designer's "Auto-Smooth"): for the
 * edge from r (index i) to n (i + 1), with p before r and q after n, the
 * control is mid(r, n) + 0.15 · |n − r| · (t1 − t2), t1 the unit direction
 * p→n and t2 the unit direction r→q (a zero length counts as 1).
 * Fewer than three points give an empty list.
 */
export function autoCurveControls(points) {
  const list = pointList(points);
  const count = list.length;
  if (count < 3) return [];
  const unit = (from, to) => {
    const dx = to.x - from.x;
    const dy = to.y - from.y;
    const len = Math.hypot(dx, dy) || 1;
    return { x: dx / len, y: dy / len };
  };
  return list.map((r, i) => {
    const n = list[(i + 1) % count];
    const p = list[(i - 1 + count) % count];
    const q = list[(i + 2) % count];
    const t1 = unit(p, n);
    const t2 = unit(r, q);
    const s = Math.hypot(n.x - r.x, n.y - r.y);
    return {
      cx: (r.x + n.x) / 2 + 0.15 * s * (t1.x - t2.x),
      cy: (r.y + n.y) / 2 + 0.15 * s * (t1.y - t2.y),
    };
  });
}

/**
 * The CSS clip path by which a view cuts an element's box:
 * a shaped photo's preset (applied to its square frame), even when it carries
 * points; else the path of a non-empty `points` outline; else "none".
 */
export function elementClipPath(element) {
  if (!element || typeof element !== 'object') return 'none';
  if (element.type === 'photo' && typeof element.photoShape === 'string'
    && element.photoShape !== '' && element.photoShape !== 'rect') {
    if (element.photoShape === 'circle' || element.photoShape === 'oval') return ELLIPSE_CLIP_PATH;
    return shapePolygonClipPath(element.photoShape);
  }
  if (Array.isArray(element.points) && element.points.length > 0) {
    const radius = finite(element.cornerRadius);
    const path = radius > 0
      ? roundedPolygonPath(element.points, radius, element.width, element.height)
      : curvedPolygonPath(element.points, element.curves, element.width, element.height);
    return `path('${path}')`;
  }
  return 'none';
}

/**
 * The clip path that cuts a box to a shape element's preset outline, for
 * renderers that draw shapes as clipped blocks: "circle" the ellipse, the
 * polygons stretched to the box, "heart" the scaled `heartShapePath`; "none"
 * for "rect" or no `shapeType`; null for an unknown `shapeType` (draw nothing).
 */
export function presetShapeClipPath(shapeType, width, height) {
  if (shapeType === undefined || shapeType === null || shapeType === '' || shapeType === 'rect') return 'none';
  if (shapeType === 'circle') return ELLIPSE_CLIP_PATH;
  if (shapeType === 'heart') return `path('${scaledHeartPath(width, height)}')`;
  if (['triangle', 'star', 'hexagon', 'pentagon', 'diamond'].includes(shapeType)) {
    return shapePolygonClipPath(shapeType);
  }
  return null;
}

const OCTAGON = [[30, 0], [70, 0], [100, 30], [100, 70], [70, 100], [30, 100], [0, 70], [0, 30]];
const EDITABLE_OUTLINES = {
  rect: [[0, 0], [50, 0], [100, 0], [100, 50], [100, 100], [50, 100], [0, 100], [0, 50]],
  triangle: [[50, 0], [75, 50], [100, 100], [50, 100], [0, 100], [25, 50]],
  diamond: [[50, 0], [75, 25], [100, 50], [75, 75], [50, 100], [25, 75], [0, 50], [25, 25]],
  pentagon: [[50, 0], [100, 38], [82, 100], [18, 100], [0, 38]],
  hexagon: [[25, 0], [75, 0], [100, 50], [75, 100], [25, 100], [0, 50]],
  circle: [[50, 0], [100, 50], [50, 100], [0, 50]],
  oval: [[50, 0], [100, 50], [50, 100], [0, 50]],
};
const ROUND_CONTROLS = [[100, 0], [100, 100], [0, 100], [0, 0]];

function midpointControls(points) {
  return points.map((p, i) => {
    const n = points[(i + 1) % points.length];
    return { cx: (p.x + n.x) / 2, cy: (p.y + n.y) / 2 };
  });
}

/**
 * The fields that make an element editable by the pen tool: `type` ("photo" for
 * a photo, else "custom_shape"), `points` and `curves` from its `shapeType`
 * (else a photo's `photoShape`, else "rect"); an empty record when it already
 * has points. Edges start straight except for "circle" and "oval".
 */
export function toEditableShape(element) {
  const e = element && typeof element === 'object' ? element : {};
  if (Array.isArray(e.points) && e.points.length > 0) return {};
  let key = typeof e.shapeType === 'string' && e.shapeType !== '' ? e.shapeType : null;
  if (key === null && e.type === 'photo' && typeof e.photoShape === 'string' && e.photoShape !== '') {
    key = e.photoShape;
  }
  if (key === null) key = 'rect';

  let points;
  if (key === 'star' || key === 'heart') {
    points = shapeOutlinePoints(key);
  } else {
    const raw = Object.prototype.hasOwnProperty.call(EDITABLE_OUTLINES, key) ? EDITABLE_OUTLINES[key] : OCTAGON;
    points = raw.map(([x, y]) => ({ x, y }));
  }
  const curves = key === 'circle' || key === 'oval'
    ? ROUND_CONTROLS.map(([cx, cy]) => ({ cx, cy }))
    : midpointControls(points);
  return { type: e.type === 'photo' ? 'photo' : 'custom_shape', points, curves };
}
