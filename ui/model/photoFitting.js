// Photo fitting: the maths that puts a record's photo into the frame of a photo
// element (cut to its shape, zoomed and shifted as the element says). Pure: the
// canvas work that follows these numbers is in framedPhotoDrawing.js.
import { numberOrDefault, textOrDefault } from './cardElement.js';
import { shapeOutlinePoints } from './shapeGeometry.js';

/** The canvas is the frame enlarged this many times in each direction. */
export const PHOTO_SUPERSAMPLING = 6;

const POLYGON_FRAMES = ['triangle', 'diamond', 'star', 'hexagon', 'pentagon', 'heart'];

/** True for a frame drawn as the whole box: the shape "rect" or none. */
export function isRectFrame(shape) {
  return shape === undefined || shape === null || shape === '' || shape === 'rect';
}

/** The frame in design pixels: the box for "rect", else the square of the shorter side. */
export function photoFrameSize(width, height, shape) {
  const w = Math.max(0, Number(width) || 0);
  const h = Math.max(0, Number(height) || 0);
  if (isRectFrame(shape)) return { width: w, height: h };
  const side = Math.min(w, h);
  return { width: side, height: side };
}

/** The canvas size for a frame: 6 times in each direction, whole pixels. */
export function photoCanvasSize(width, height, shape) {
  const frame = photoFrameSize(width, height, shape);
  return {
    width: Math.round(frame.width * PHOTO_SUPERSAMPLING),
    height: Math.round(frame.height * PHOTO_SUPERSAMPLING),
  };
}

/**
 * Cover fit, centred: the picture keeps its proportions and covers the canvas;
 * the overflow is cut equally on both sides. Gives the drawn rectangle.
 */
export function coverFit(pictureWidth, pictureHeight, canvasWidth, canvasHeight) {
  const a = pictureWidth / pictureHeight;
  const b = canvasWidth / canvasHeight;
  if (a > b) {
    const width = canvasHeight * a;
    return { x: (canvasWidth - width) / 2, y: 0, width, height: canvasHeight };
  }
  const height = canvasWidth / a;
  return { x: 0, y: (canvasHeight - height) / 2, width: canvasWidth, height };
}

/**
 * Shift by percentages of the frame, then zoom about the anchor (the middle of
 * the width, a tenth of the way down): p → m + zoom · (p − m + shift).
 */
export function zoomAndShift(rect, canvasWidth, canvasHeight, zoom, shiftX, shiftY) {
  const mx = canvasWidth / 2;
  const my = canvasHeight * 0.1;
  const sx = (canvasWidth * shiftX) / 100;
  const sy = (canvasHeight * shiftY) / 100;
  return {
    x: mx + zoom * (rect.x - mx + sx),
    y: my + zoom * (rect.y - my + sy),
    width: rect.width * zoom,
    height: rect.height * zoom,
  };
}

/**
 * The clip outline on a canvas whose shape square has side U at the origin:
 * `{ kind: 'circle', cx, cy, r }`, `{ kind: 'polygon', points }` (canvas pixels)
 * or `{ kind: 'rect' }` (the whole canvas, rounded by the corner radius).
 */
export function photoClipOutline(shape, canvasWidth, canvasHeight) {
  const u = Math.min(canvasWidth, canvasHeight);
  if (shape === 'circle' || shape === 'oval') {
    return { kind: 'circle', cx: canvasWidth / 2, cy: canvasHeight / 2, r: u / 2 };
  }
  if (POLYGON_FRAMES.includes(shape)) {
    return { kind: 'polygon', points: shapeOutlinePoints(shape).map((p) => ({ x: (p.x * u) / 100, y: (p.y * u) / 100 })) };
  }
  return { kind: 'rect' };
}

/** The frame outline as stroked for an outline width in design pixels, `scale` canvas pixels per design pixel. */
export function photoBorderOutline(shape, canvasWidth, canvasHeight, borderWidth, scale = PHOTO_SUPERSAMPLING) {
  const line = borderWidth * scale;
  const clip = photoClipOutline(shape, canvasWidth, canvasHeight);
  if (clip.kind === 'circle') return { ...clip, r: Math.max(0, (Math.min(canvasWidth, canvasHeight) - line) / 2), lineWidth: line };
  if (clip.kind === 'polygon') return { ...clip, lineWidth: line };
  return {
    kind: 'rect',
    x: line / 2,
    y: line / 2,
    width: canvasWidth - line,
    height: canvasHeight - line,
    lineWidth: line,
  };
}

/** The frame settings of a photo element as `processPhotoImage` takes them (outline width 0: the overlay draws it). */
export function photoProcessingSettings(el) {
  const e = el || {};
  return {
    width: Number(e.width) || 0,
    height: Number(e.height) || 0,
    shape: textOrDefault(e.photoShape, 'rect'),
    zoom: numberOrDefault(e.photoScale, 1),
    shiftX: numberOrDefault(e.photoX, 0, true),
    shiftY: numberOrDefault(e.photoY, 0, true),
    borderWidth: 0,
    borderColor: textOrDefault(e.photoBorderColor, '#000000'),
    cornerRadius: numberOrDefault(e.borderRadius, 0, true),
  };
}

/**
 * True when a record's photo must be fitted on a canvas before it is shown: a
 * photo is given and the element has a shape other than "rect", a zoom other
 * than 1, a shift, an outline or rounded corners.
 */
export function needsPhotoProcessing(photoUrl, el) {
  if (typeof photoUrl !== 'string' || photoUrl === '') return false;
  const e = el || {};
  const scale = numberOrDefault(e.photoScale, null);
  return (typeof e.photoShape === 'string' && e.photoShape !== '' && e.photoShape !== 'rect')
    || (scale !== null && scale !== 1)
    || numberOrDefault(e.photoX, 0, true) !== 0
    || numberOrDefault(e.photoY, 0, true) !== 0
    || numberOrDefault(e.photoBorderWidth, 0, true) > 0
    || numberOrDefault(e.borderRadius, 0, true) > 0;
}
