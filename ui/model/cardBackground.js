// The card background rule: a face's `bg` under everything and its `bgImg` over it,
// either placed (an image centred on a point and turned, in a layer that cuts it) or
// as the face box's CSS background image.
import { isGradient } from './colors.js';
import { readFace } from './designDocument.js';

export const PLACED_FORM = 'placed';
export const CSS_FORM = 'css';

const FILL_SIZES = ['100% 100%', 'stretch', 'fit-stretch', 'cover'];

/**
 * The background fields of a face with the renderer's defaults, each falling
 * back on its own to the design's legacy fields of the side.
 */
export function faceBackground(face, side, design) {
  const doc = design && typeof design === 'object' ? { ...design } : {};
  if (face && typeof face === 'object') doc[side] = face;
  const read = readFace(doc, side, { legacy: true, bgSizeDefault: 'cover' });
  const { elements: _elements, ...background } = read;
  return background;
}

function placedImage(b) {
  const custom = b.bgSize === 'custom';
  let width = '100%';
  let height = '100%';
  if (b.bgSize === 'custom') {
    width = `${b.bgScale}%`;
    height = 'auto';
  } else if (b.bgSize === 'contain') {
    width = 'auto';
  }
  let objectFit = 'cover';
  if (b.bgSize === '100% 100%' || b.bgSize === 'stretch') objectFit = 'fill';
  else if (b.bgSize === 'contain' || custom) objectFit = 'contain';
  return {
    layerStyle: {
      position: 'absolute', left: 0, top: 0, width: '100%', height: '100%', overflow: 'hidden', pointerEvents: 'none',
    },
    imageStyle: {
      position: 'absolute',
      left: `${custom ? b.bgX : 50}%`,
      top: `${custom ? b.bgY : 50}%`,
      width,
      height,
      maxWidth: 'none',
      objectFit,
      transform: `translate(-50%, -50%) rotate(${b.bgRotation}deg)`,
      display: 'block',
    },
  };
}

function cssImage(b) {
  let backgroundSize = b.bgSize;
  let backgroundPosition = 'center';
  if (FILL_SIZES.includes(b.bgSize)) backgroundSize = b.bgSize === 'fit-stretch' || b.bgSize === 'cover' ? 'cover' : '100% 100%';
  else if (b.bgSize === 'contain') backgroundSize = 'contain';
  else if (b.bgSize === 'custom') {
    backgroundSize = `${b.bgScale}%`;
    backgroundPosition = `${b.bgX}% ${b.bgY}%`;
  }
  return { backgroundSize, backgroundPosition };
}

/**
 * The background of a face (`face` of `side` in `design`) in a form:
 * - "placed": `{ faceStyle, src, layerStyle, imageStyle }`: `faceStyle` paints
 *   `bg`; when there is a picture, an <img src> styled `imageStyle` inside a
 *   layer styled `layerStyle`, under every element; otherwise `src` is null.
 * - "css": `{ faceStyle }` holding `bg` and the picture as the box's
 *   background image, not repeated; `bgRotation` is not applied.
 */
export function cardBackgroundStyle(face, side, design, form = PLACED_FORM) {
  const b = faceBackground(face, side, design);
  if (form === CSS_FORM) {
    if (!b.bgImg) return { faceStyle: { background: b.bg } };
    const { backgroundSize, backgroundPosition } = cssImage(b);
    const layers = [`url("${b.bgImg}")`];
    const faceStyle = { backgroundRepeat: 'no-repeat', backgroundPosition, backgroundSize };
    if (isGradient(b.bg)) {
      layers.push(b.bg);
      faceStyle.backgroundRepeat = 'no-repeat, no-repeat';
      faceStyle.backgroundPosition = `${backgroundPosition}, center`;
      faceStyle.backgroundSize = `${backgroundSize}, 100% 100%`;
    } else {
      faceStyle.backgroundColor = b.bg;
    }
    faceStyle.backgroundImage = layers.join(', ');
    return { faceStyle };
  }
  const result = { faceStyle: { background: b.bg }, src: b.bgImg || null, layerStyle: null, imageStyle: null };
  if (!b.bgImg) return result;
  return { ...result, ...placedImage(b) };
}
