// DesignDocument and CardFace: defaults, legacy fields and the JSON file form.
// A design is plain data. Readers apply defaults where they read a field and
// never rewrite a stored document; element records are carried whole.

import { numberOrDefault } from './cardElement.js';

/**
 * @typedef {Object} CardFace
 * @property {Array<Object>} elements  paint order: each over all before it
 * @property {string} bg         colour value, "#ffffff" by default
 * @property {string|null} bgImg  background picture, as a rule a data URL
 * @property {string} bgSize     "fit-stretch" | "cover" | "contain" | "100% 100%" | "stretch" | "custom"
 * @property {number} bgScale    percent of the face width, 100 by default (0 counts as missing)
 * @property {number} bgX        percent, 50 by default (0 is a value)
 * @property {number} bgY        percent, 50 by default (0 is a value)
 * @property {number} bgRotation degrees, 0 by default
 */

/**
 * @typedef {Object} DesignDocument
 * @property {string} [name]
 * @property {string} [timestamp]  ISO 8601 in UTC with milliseconds and "Z"
 * @property {{width:number,height:number}} [dimensions]  design pixels, 350 by 500 by default
 * @property {string} [unit]        "px" | "mm" | "cm" | "in"
 * @property {string} [orientation] "portrait" | "landscape"
 * @property {CardFace} [front]
 * @property {CardFace} [back]
 */

export const DEFAULT_DIMENSIONS = Object.freeze({ width: 350, height: 500 });
/** The print-scale renderer's size for a landscape document without `dimensions`. */
export const DEFAULT_LANDSCAPE_DIMENSIONS = Object.freeze({ width: 500, height: 350 });
export const DEFAULT_UNIT = 'px';
export const DEFAULT_ORIENTATION = 'portrait';
export const FACE_SIDES = Object.freeze(['front', 'back']);

/** Face defaults as the designer assumes them. */
export const FACE_DEFAULTS = Object.freeze({
  bg: '#ffffff',
  bgImg: null,
  bgSize: 'fit-stretch',
  bgScale: 100,
  bgX: 50,
  bgY: 50,
  bgRotation: 0,
});
/** The `bgSize` the renderers assume when it is missing (looks the same as "fit-stretch"). */
export const RENDERER_BG_SIZE = 'cover';

/** Order of the document fields in a file. */
export const DOCUMENT_FIELD_ORDER = Object.freeze([
  'name', 'timestamp', 'dimensions', 'unit', 'orientation', 'front', 'back',
]);
/** Order of the face fields in a file. */
export const FACE_FIELD_ORDER = Object.freeze([
  'elements', 'bg', 'bgImg', 'bgSize', 'bgScale', 'bgX', 'bgY', 'bgRotation',
]);

/** Legacy top-level fields standing for face fields, per side. */
export const LEGACY_FACE_FIELDS = Object.freeze({
  front: Object.freeze({
    elements: 'elements', bg: 'bgFront', bgImg: 'bgImageFront', bgSize: 'bgSizeFront',
    bgScale: 'bgScaleFront', bgX: 'bgXFront', bgY: 'bgYFront',
  }),
  back: Object.freeze({
    bg: 'bgBack', bgImg: 'bgImageBack', bgSize: 'bgSizeBack',
    bgScale: 'bgScaleBack', bgX: 'bgXBack', bgY: 'bgYBack',
  }),
});

/** Written extension of template and design files. */
export const DESIGN_FILE_EXTENSION = '.json';
/** Extensions read as design files (matched ignoring letter case). */
export const DESIGN_READ_EXTENSIONS = Object.freeze(['.json', '.plixdesign']);

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function isMissingText(value) {
  return value === undefined || value === null || value === '';
}

/** The document's `dimensions`, each side 350 by 500 by default (0 counts as missing). */
export function designDimensions(doc) {
  const d = isPlainObject(doc) && isPlainObject(doc.dimensions) ? doc.dimensions : {};
  return {
    width: numberOrDefault(d.width, DEFAULT_DIMENSIONS.width),
    height: numberOrDefault(d.height, DEFAULT_DIMENSIONS.height),
  };
}

/**
 * The size the print-scale renderer draws: `dimensions` when present, else 500
 * by 350 for a document whose orientation is "landscape" (any case), else 350 by 500.
 */
export function printDimensions(doc) {
  if (isPlainObject(doc) && isPlainObject(doc.dimensions)) return designDimensions(doc);
  const orientation = isPlainObject(doc) && typeof doc.orientation === 'string' ? doc.orientation : '';
  return orientation.toLowerCase() === 'landscape'
    ? { ...DEFAULT_LANDSCAPE_DIMENSIONS }
    : { ...DEFAULT_DIMENSIONS };
}

/** The document's `orientation` as stored, "portrait" when missing. */
export function designOrientation(doc) {
  return isPlainObject(doc) && typeof doc.orientation === 'string' && doc.orientation !== ''
    ? doc.orientation
    : DEFAULT_ORIENTATION;
}

/**
 * The orientation the print-scale renderer takes: the document's `orientation`
 * compared ignoring case when present; without one, "landscape" when the
 * width is greater than the height.
 */
export function printOrientation(doc) {
  if (isPlainObject(doc) && typeof doc.orientation === 'string' && doc.orientation !== '') {
    return doc.orientation.toLowerCase() === 'landscape' ? 'landscape' : 'portrait';
  }
  const { width, height } = designDimensions(doc);
  return width > height ? 'landscape' : 'portrait';
}

/** The document's display `unit`: one of "px", "mm", "cm", "in"; "px" otherwise. */
export function designUnit(doc) {
  const unit = isPlainObject(doc) ? doc.unit : undefined;
  return ['px', 'mm', 'cm', 'in'].includes(unit) ? unit : DEFAULT_UNIT;
}

/** The legacy top-level turn of the whole card in degrees (0 when missing). */
export function legacyCardRotation(doc) {
  return numberOrDefault(isPlainObject(doc) ? doc.rotation : undefined, 0, true);
}

/** A new empty face on "#ffffff" with every face field at its default. */
export function emptyFace() {
  return { elements: [], ...FACE_DEFAULTS };
}

/**
 * Reads one face of a document with every field at its value or default.
 * Options:
 * - `legacy` (false): each missing face field falls back on its own to the
 *   legacy top-level field of the side (front elements from `elements`) before
 *   the default; the designer reads the faces only.
 * - `bgSizeDefault` ("fit-stretch"): the renderers pass "cover".
 * Face fields beyond the known face fields are not returned. Elements are the
 * stored records themselves (not copied), empty entries left out.
 * @returns {CardFace}
 */
export function readFace(doc, side, options = {}) {
  const { legacy = false, bgSizeDefault = FACE_DEFAULTS.bgSize } = options;
  const d = isPlainObject(doc) ? doc : {};
  const face = isPlainObject(d[side]) ? d[side] : {};
  const legacyNames = legacy && LEGACY_FACE_FIELDS[side] ? LEGACY_FACE_FIELDS[side] : {};
  const fromLegacy = (field) => (legacyNames[field] ? d[legacyNames[field]] : undefined);

  let elements = Array.isArray(face.elements) ? face.elements : fromLegacy('elements');
  if (!Array.isArray(elements)) elements = [];
  elements = elements.filter((el) => el !== null && typeof el === 'object');

  const text = (field, fallback) => {
    if (!isMissingText(face[field])) return face[field];
    const old = fromLegacy(field);
    return isMissingText(old) ? fallback : old;
  };
  const number = (field, fallback, zeroIsValue) => {
    const own = numberOrDefault(face[field], undefined, zeroIsValue);
    if (own !== undefined) return own;
    return numberOrDefault(fromLegacy(field), fallback, zeroIsValue);
  };

  return {
    elements,
    bg: text('bg', FACE_DEFAULTS.bg),
    bgImg: text('bgImg', null),
    bgSize: text('bgSize', bgSizeDefault),
    bgScale: number('bgScale', FACE_DEFAULTS.bgScale, false),
    bgX: number('bgX', FACE_DEFAULTS.bgX, true),
    bgY: number('bgY', FACE_DEFAULTS.bgY, true),
    bgRotation: number('bgRotation', FACE_DEFAULTS.bgRotation, true),
  };
}

/** The safe name of a design: every character but A-Z, a-z, 0-9, "_" and "-" becomes "_". */
export function safeFileName(name) {
  return String(name ?? '').replace(/[^A-Za-z0-9_-]/gu, '_');
}

/** The file name of a design in the working folders: its safe name and ".json". */
export function designFileName(name) {
  return `${safeFileName(name)}${DESIGN_FILE_EXTENSION}`;
}

/** True for a file name ending in ".json" or ".plixdesign", any letter case. */
export function isDesignFileName(fileName) {
  if (typeof fileName !== 'string') return false;
  const lower = fileName.toLowerCase();
  return DESIGN_READ_EXTENSIONS.some((ext) => lower.endsWith(ext));
}

/** The moment of saving as the `timestamp` text: ISO 8601 in UTC with milliseconds and "Z". */
export function designTimestamp(date = new Date()) {
  return date.toISOString();
}

/** A copy of the document stamped with the moment of saving. */
export function stampDesign(doc, date = new Date()) {
  return { ...(isPlainObject(doc) ? doc : {}), timestamp: designTimestamp(date) };
}

/**
 * The object a template or design file holds: the known document fields
 * in file order (those present), each face with every face field, defaults
 * included, `bgImg` null when there is no picture. Faces missing from the
 * document are built from its legacy fields, so that nothing is lost while the
 * legacy fields themselves are not written. Element records are carried whole,
 * their fields in the order held. No other field is written.
 */
export function designFileObject(doc) {
  const d = isPlainObject(doc) ? doc : {};
  const out = {};
  for (const field of DOCUMENT_FIELD_ORDER) {
    if (field === 'front' || field === 'back') {
      out[field] = readFace(d, field, { legacy: true });
    } else if (d[field] !== undefined) {
      out[field] = d[field];
    }
  }
  return out;
}

/** The file text of a design: JSON indented by two spaces, no trailing line break. */
export function designFileText(doc) {
  return JSON.stringify(designFileObject(doc), null, 2);
}

/**
 * Parses the text of a ".json" or ".plixdesign" file as one JSON object; gives
 * null when the text does not parse or is not an object. A leading byte-order
 * mark is ignored. Nothing is filled in.
 */
export function parseDesignFile(text) {
  if (typeof text !== 'string') return null;
  try {
    const value = JSON.parse(text.replace(/^\uFEFF/, ''));
    return isPlainObject(value) ? value : null;
  } catch {
    return null;
  }
}
