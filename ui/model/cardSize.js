// The physical size of a card in a print layout, and the geometry of one card
// side in its slot: orientation, design size, quarter turn and flip of the back.
import { isPlainDesign } from './isPlainDesign.js';

/** Design pixels per millimetre. */
export const pxPerMm = 3.78;

/** Portrait card size in millimetres by print layout; any other id takes the default. */
export const CARD_SIZES_MM = Object.freeze({
  'pvc-direct': Object.freeze({ width: 54, height: 86 }),
  'a4-4x6-card': Object.freeze({ width: 92, height: 138 }),
  'paper-4x6-1card': Object.freeze({ width: 92, height: 138 }),
});
export const DEFAULT_CARD_SIZE_MM = Object.freeze({ width: 57, height: 89 });

function isSet(value) {
  return value !== undefined && value !== null && value !== '';
}

function marginNumber(value) {
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

/**
 * The extra margin on each side of a card, in millimetres, along one axis:
 * `cardMarginX` (or `cardMarginY`) when the tuning has it, else the first of the
 * older `cardExtraMargin`, `cardMargin` and `bleed` that is set and not 0, else 0.
 */
export function extraMarginMm(tuning, axis) {
  const t = tuning && typeof tuning === 'object' ? tuning : {};
  const field = axis === 'y' ? 'cardMarginY' : 'cardMarginX';
  if (Object.prototype.hasOwnProperty.call(t, field) && isSet(t[field])) return marginNumber(t[field]);
  for (const older of ['cardExtraMargin', 'cardMargin', 'bleed']) {
    if (isSet(t[older]) && marginNumber(t[older]) !== 0) return marginNumber(t[older]);
  }
  return 0;
}

/** True when the tuning's `rotation`, taken as a number, is 90 (a rotation given as the text '90' counts). */
export function isQuarterTurn(tuning) {
  return !!tuning && typeof tuning === 'object' && Number(tuning.rotation) === 90;
}

/**
 * The card box in millimetres: the layout's portrait size, width and height
 * swapped for a landscape card and swapped again for a quarter turn, then
 * twice the extra margins added. `landscape` may be a flag or the orientation
 * text; called as (layout, orientation, tuning) the quarter turn is read from
 * the tuning.
 */
export function cardSizeMm(layout, landscape, quarterTurn, tuning) {
  let turn = quarterTurn;
  let t = tuning;
  if (t === undefined && quarterTurn && typeof quarterTurn === 'object') {
    t = quarterTurn;
    turn = isQuarterTurn(quarterTurn);
  }
  const isLandscape = typeof landscape === 'string' ? landscape.toLowerCase() === 'landscape' : !!landscape;
  const base = Object.prototype.hasOwnProperty.call(CARD_SIZES_MM, layout) ? CARD_SIZES_MM[layout] : DEFAULT_CARD_SIZE_MM;
  let { width, height } = base;
  if (isLandscape !== !!turn) [width, height] = [height, width];
  return { width: width + 2 * extraMarginMm(t, 'x'), height: height + 2 * extraMarginMm(t, 'y') };
}

/**
 * Landscape or not for print: the tuning's `detectedFolderOrientation` when set;
 * else the design's `orientation` ("landscape" in any case); else its dimensions
 * (wider than high); else portrait.
 */
export function isLandscapeCard(design, tuning) {
  const detected = tuning && typeof tuning === 'object' ? tuning.detectedFolderOrientation : undefined;
  if (isSet(detected)) return detected === 'landscape';
  const d = isPlainDesign(design) ? design : {};
  if (isSet(d.orientation)) return String(d.orientation).toLowerCase() === 'landscape';
  const dims = d.dimensions && typeof d.dimensions === 'object' ? d.dimensions : null;
  if (dims && isSet(dims.width) && isSet(dims.height)) return Number(dims.width) > Number(dims.height);
  return false;
}

/**
 * The geometry of one card side in its slot: `landscape`, `designWidth` and
 * `designHeight` (design pixels), `quarterTurn`, `turn` (0, 90, 180 or 270
 * degrees clockwise), the card box `boxMm` and `boxPx`, and `scaleX`, `scaleY`
 * that stretch the design box so that, once turned, it covers the card box.
 */
export function cardGeometry({ design, side, tuning, layout }) {
  const landscape = isLandscapeCard(design, tuning);
  const dims = isPlainDesign(design) && design.dimensions && typeof design.dimensions === 'object'
    ? design.dimensions : {};
  const designWidth = Number(dims.width) || (landscape ? 500 : 350);
  const designHeight = Number(dims.height) || (landscape ? 350 : 500);
  const quarterTurn = isQuarterTurn(tuning);
  const flip = side === 'back' && !!(tuning && tuning.flipBack);
  const turn = (quarterTurn ? 90 : 0) + (flip ? 180 : 0);
  const boxMm = cardSizeMm(layout, landscape, quarterTurn, tuning);
  const boxPx = { width: boxMm.width * pxPerMm, height: boxMm.height * pxPerMm };
  const spanX = quarterTurn ? boxPx.height : boxPx.width;
  const spanY = quarterTurn ? boxPx.width : boxPx.height;
  return {
    landscape,
    designWidth,
    designHeight,
    quarterTurn,
    turn,
    boxMm,
    boxPx,
    scaleX: spanX / designWidth,
    scaleY: spanY / designHeight,
  };
}
