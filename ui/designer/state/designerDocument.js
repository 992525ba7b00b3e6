// The design the designer works on: taken from the root's design (only its
// usable fields), and built back into the design it reports to the root.
import { cloneDesignData, isPlainObject } from './designData.js';
import { defaultBackElements, defaultFrontElements } from './starterDesign.js';
import { DESIGN_UNITS } from '../../model/units.js';

export const SIDES = Object.freeze(['front', 'back']);
export const ORIENTATIONS = Object.freeze(['portrait', 'landscape']);
export const BACKGROUND_FIELDS = Object.freeze(['bg', 'bgImg', 'bgSize', 'bgScale', 'bgX', 'bgY', 'bgRotation']);
export const STARTER_DIMENSIONS = Object.freeze({ width: 350, height: 500 });
export const REPORTED_NAME_FALLBACK = 'Current Edit';

const FACE_DEFAULTS = Object.freeze({
  bg: '#ffffff', bgImg: null, bgSize: 'fit-stretch', bgScale: 100, bgX: 50, bgY: 50, bgRotation: 0,
});

const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);

/** `{ width, height }` when both are finite numbers above 0, else null. */
export function usableDimensions(value) {
  if (!isPlainObject(value)) return null;
  const { width, height } = value;
  return isNumber(width) && width > 0 && isNumber(height) && height > 0 ? { width, height } : null;
}

/** The unit when it is one the designer offers, else null. */
export function usableUnit(value) {
  return DESIGN_UNITS.includes(value) ? value : null;
}

/** The orientation when it is "portrait" or "landscape", else null. */
export function usableOrientation(value) {
  return ORIENTATIONS.includes(value) ? value : null;
}

/** The element list of a face: only the entries that are element records; null without a list. */
export function usableElements(face) {
  if (!isPlainObject(face) || !Array.isArray(face.elements)) return null;
  return face.elements.filter(isPlainObject);
}

/**
 * The background fields a face defines, each only when usable: texts not empty
 * (`bgImg` may be any text), numbers finite (`bgScale` above 0).
 */
export function definedBackground(face) {
  const out = {};
  if (!isPlainObject(face)) return out;
  if (typeof face.bg === 'string' && face.bg !== '') out.bg = face.bg;
  if (typeof face.bgImg === 'string' && face.bgImg !== '') out.bgImg = face.bgImg;
  if (typeof face.bgSize === 'string' && face.bgSize !== '') out.bgSize = face.bgSize;
  if (isNumber(face.bgScale) && face.bgScale !== 0) out.bgScale = face.bgScale;
  for (const field of ['bgX', 'bgY', 'bgRotation']) if (isNumber(face[field])) out[field] = face[field];
  return out;
}

/** A face as the designer starts it from a side of the root's design. */
export function initialFace(design, side) {
  const face = isPlainObject(design) ? design[side] : undefined;
  const elements = usableElements(face)
    ?? cloneDesignData(side === 'front' ? defaultFrontElements : defaultBackElements);
  return { elements, ...FACE_DEFAULTS, ...definedBackground(face) };
}

/** A face's background fields with the designer's defaults for those it lacks. */
export function backgroundWithDefaults(face) {
  return { ...FACE_DEFAULTS, ...definedBackground(face) };
}

/** The document members of the designer's state, from the root's design (or none). */
export function initialDocument(design) {
  const d = isPlainObject(design) ? design : {};
  return {
    frontFace: initialFace(d, 'front'),
    backFace: initialFace(d, 'back'),
    dimensions: usableDimensions(d.dimensions) ?? { ...STARTER_DIMENSIONS },
    unit: usableUnit(d.unit) ?? 'px',
    orientation: usableOrientation(d.orientation) ?? 'portrait',
  };
}

/** The text compared to tell whether a design from the root differs in content. */
export function designContentText(design) {
  const d = isPlainObject(design) ? design : {};
  return JSON.stringify([d.dimensions, d.unit, d.orientation, d.front, d.back]);
}

function reportedFace(savedFace, face) {
  const base = isPlainObject(savedFace) ? savedFace : {};
  const out = { ...base, elements: face.elements };
  for (const field of BACKGROUND_FIELDS) out[field] = face[field];
  return out;
}

/** The design reported to the root: the received design's fields overlaid with the working ones. */
export function reportedDesign(savedDesign, state) {
  const saved = isPlainObject(savedDesign) ? savedDesign : {};
  return {
    ...saved,
    name: typeof saved.name === 'string' && saved.name !== '' ? saved.name : REPORTED_NAME_FALLBACK,
    dimensions: state.dimensions,
    unit: state.unit,
    orientation: state.orientation,
    front: reportedFace(saved.front, state.frontFace),
    back: reportedFace(saved.back, state.backFace),
  };
}

export const faceKey = (side) => (side === 'back' ? 'backFace' : 'frontFace');
export const historyKey = (side) => (side === 'back' ? 'backHistory' : 'frontHistory');
export const historyIndexKey = (side) => (side === 'back' ? 'backHistoryIndex' : 'frontHistoryIndex');
