// The eraser stroke's geometry: where the brush's stamps land along the
// pointer's path, in an element's own box or on the card, which elements a
// move reaches, what an erased element and an erased background become, and
// how the canvas view places a background picture (the erased background
// starts from exactly what the card showed).

/** Colour an erased element keeps when it had none (the properties panel tints with it). */
export const ERASED_DEFAULT_COLOR = '#3b82f6';

/** What an erased background becomes beside its picture: one card-sized picture, stretched, unturned. */
export const ERASED_BACKGROUND_FIELDS = Object.freeze({
  bgSize: '100% 100%', bgScale: 100, bgX: 50, bgY: 50, bgRotation: 0,
});

const num = (value) => Number(value) || 0;

/** Design pixels between two stamps of a brush of diameter `size`: soft stamps overlap into an even line. */
export function stampSpacing(size) {
  return Math.max(1.5, 0.15 * (num(size) / 2));
}

/** True when `point` lies in the element's unrotated box grown by 1.5 brush sizes on every side. */
export function withinGrownBox(element, point, size) {
  const m = 1.5 * num(size);
  const x = num(element.x);
  const y = num(element.y);
  return point.x >= x - m && point.x <= x + num(element.width) + m
    && point.y >= y - m && point.y <= y + num(element.height) + m;
}

/**
 * A design point as a point of the element's own picture, in pixels from its
 * top-left corner: turned back about the box's centre, then mirrored back, so
 * a stamp lands where the pointer is on screen.
 */
export function elementBoxPoint(element, point) {
  const w = num(element.width);
  const h = num(element.height);
  const cx = num(element.x) + w / 2;
  const cy = num(element.y) + h / 2;
  const angle = (-num(element.rotation) * Math.PI) / 180;
  const dx = point.x - cx;
  const dy = point.y - cy;
  let x = dx * Math.cos(angle) - dy * Math.sin(angle) + w / 2;
  let y = dx * Math.sin(angle) + dy * Math.cos(angle) + h / 2;
  if (element.flipX) x = w - x;
  if (element.flipY) y = h - y;
  return { x, y };
}

/** The points from `a` to `b` at most `spacing` apart, both ends included (a lone point when they meet). */
export function segmentPoints(a, b, spacing) {
  const n = Math.max(1, Math.ceil(Math.hypot(b.x - a.x, b.y - a.y) / spacing));
  const points = [];
  for (let k = 0; k <= n; k += 1) points.push({ x: a.x + ((b.x - a.x) * k) / n, y: a.y + ((b.y - a.y) * k) / n });
  return points;
}

/**
 * The stamps one move from `a` to `b` makes in an element's picture: none when
 * `b` lies outside the element's grown box (even when the segment crosses the
 * element), else the segment's points in the element's own box that lie within
 * half a brush of it.
 */
export function elementStampPoints(element, a, b, size) {
  if (!withinGrownBox(element, b, size)) return [];
  const r = num(size) / 2;
  const w = num(element.width);
  const h = num(element.height);
  return segmentPoints(elementBoxPoint(element, a), elementBoxPoint(element, b), stampSpacing(size))
    .filter((p) => p.x >= -r && p.x <= w + r && p.y >= -r && p.y <= h + r);
}

/** The stamps one move makes in the card-sized background picture: every point of the segment. */
export function cardStampPoints(a, b, size) {
  return segmentPoints(a, b, stampSpacing(size));
}

/** The element turned into a picture of `content`: every field kept, its type and colour remembered. */
export function erasedElement(element, content) {
  return {
    ...element,
    type: 'image',
    content,
    isErasedShape: true,
    originalType: element.type || 'shape',
    color: element.color || ERASED_DEFAULT_COLOR,
  };
}

/** The background fields of a side whose background picture was erased into `picture`. */
export function erasedBackground(picture) {
  return { bgImg: picture, ...ERASED_BACKGROUND_FIELDS };
}

/**
 * How the canvas view places a background picture of natural size `natural`
 * on a card of `card` size, from the side's background fields (with the
 * renderer's defaults): the picture's box of `boxWidth` by `boxHeight` centred
 * at (`centerX`, `centerY`) and turned by `rotation` degrees, and the picture
 * drawn inside that box at (`drawX`, `drawY`) from the box's top-left corner,
 * `drawWidth` by `drawHeight`, cut at the box's edges (and the card's).
 */
export function backgroundPlacement(background, card, natural) {
  const W = num(card.width);
  const H = num(card.height);
  const nw = num(natural.width);
  const nh = num(natural.height);
  const size = background.bgSize;
  const custom = size === 'custom';
  let boxWidth = W;
  let boxHeight = H;
  if (custom) {
    boxWidth = (num(background.bgScale) / 100) * W;
    boxHeight = nw > 0 ? (boxWidth * nh) / nw : 0;
  } else if (size === 'contain') {
    boxWidth = nh > 0 ? (H * nw) / nh : 0;
  }
  let fit = 'cover';
  if (size === '100% 100%' || size === 'stretch') fit = 'fill';
  else if (size === 'contain' || custom) fit = 'contain';
  let drawWidth = boxWidth;
  let drawHeight = boxHeight;
  if (fit !== 'fill' && nw > 0 && nh > 0) {
    const s = fit === 'cover' ? Math.max(boxWidth / nw, boxHeight / nh) : Math.min(boxWidth / nw, boxHeight / nh);
    drawWidth = nw * s;
    drawHeight = nh * s;
  }
  return {
    centerX: ((custom ? num(background.bgX) : 50) / 100) * W,
    centerY: ((custom ? num(background.bgY) : 50) / 100) * H,
    rotation: num(background.bgRotation),
    boxWidth,
    boxHeight,
    drawX: (boxWidth - drawWidth) / 2,
    drawY: (boxHeight - drawHeight) / 2,
    drawWidth,
    drawHeight,
  };
}
