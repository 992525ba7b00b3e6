// CardElement: the fields of every element type and the values a renderer
// assumes when a field is missing.
//
// Element records are plain data and travel whole, unknown fields included.
// Defaults are applied here, where a field is read; nothing in this module
// changes or fills in a record. A numeric field that has a default counts 0 as
// missing unless 0 is a value for that field (`zeroIsValue`).

/**
 * @typedef {Object} CardElement
 * @property {string} id
 * @property {string} type  one of ELEMENT_TYPES; any other type draws nothing
 * @property {number} x
 * @property {number} y
 * @property {number} width
 * @property {number} height
 * and the optional fields (rotation, flipX, flipY, opacity, ...).
 */

/** The element types that draw something, in their documented order. */
export const ELEMENT_TYPES = Object.freeze([
  'text', 'shape', 'image', 'photo', 'signature', 'qr', 'barcode', 'table', 'custom_shape',
]);

/** `shapeType` values of shape elements. */
export const SHAPE_TYPES = Object.freeze([
  'rect', 'circle', 'triangle', 'star', 'hexagon', 'pentagon', 'diamond', 'heart',
]);

/** `photoShape` values of photo elements ("oval" is the same circle as "circle"). */
export const PHOTO_SHAPES = Object.freeze([
  'rect', 'circle', 'oval', 'triangle', 'star', 'hexagon', 'pentagon', 'diamond', 'heart',
]);

/** What a qr element encodes when its (filled) content is empty. */
export const QR_EMPTY_CONTENT = 'PlixID';
/** What a barcode element encodes when its (filled) content is empty. */
export const BARCODE_EMPTY_CONTENT = '123456';
/** Content that marks an empty image placeholder. */
export const IMAGE_PLACEHOLDER_CONTENT = 'image';
/** Content of a photo element. */
export const PHOTO_CONTENT = 'PHOTO';
/** Content that, as a rule, marks an empty signature placeholder. */
export const SIGNATURE_PLACEHOLDER_CONTENT = 'SIGNATURE';

/** Element defaults, by field, for the fields that have one. */
export const TEXT_DEFAULTS = Object.freeze({
  fontFamily: 'Arial, sans-serif',
  fontWeight: 'normal',
  textAlign: 'left',
  color: '#000000',
  textShadowX: 2,
  textShadowY: 2,
  textShadowBlur: 4,
  textShadowColor: '#000000',
  textStrokeWidth: 2,
  textStrokeColor: '#000000',
});

export const SHAPE_DEFAULTS = Object.freeze({ shapeType: 'rect', color: '#3b82f6', borderRadius: 0 });

export const PHOTO_DEFAULTS = Object.freeze({
  content: PHOTO_CONTENT,
  photoShape: 'rect',
  photoScale: 1,
  photoX: 0,
  photoY: 0,
  photoBorderWidth: 0,
  photoBorderColor: '#000000',
  borderRadius: 0,
});

export const TABLE_DEFAULTS = Object.freeze({
  columnWidth: 40,
  rowGap: 4,
  fontSize: 12,
  fontFamily: 'Arial',
  color: '#000000',
  borderWidth: 0,
  borderColor: '#cbd5e1',
});

export const CUSTOM_SHAPE_DEFAULTS = Object.freeze({ color: '#3b82f6', cornerRadius: 0 });

/** True for a value that is missing: undefined, null or the empty text. */
function isMissing(value) {
  return value === undefined || value === null || value === '';
}

/**
 * Reads a numeric field: a finite number (or a text holding one) is used;
 * anything else gives the fallback. 0 gives the fallback too unless
 * `zeroIsValue` is set.
 */
export function numberOrDefault(value, fallback, zeroIsValue = false) {
  if (isMissing(value) || typeof value === 'boolean') return fallback;
  const n = typeof value === 'number' ? value : Number(String(value).trim());
  if (!Number.isFinite(n)) return fallback;
  if (n === 0 && !zeroIsValue) return fallback;
  return n;
}

/** Reads a text field: a non-empty text is used, anything else gives the fallback. */
export function textOrDefault(value, fallback) {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

/** True when the element's type is one of the nine that draw something. */
export function isKnownElementType(type) {
  return ELEMENT_TYPES.includes(type);
}

/** Opacity of the whole element: 1 when missing or 0. */
export function elementOpacity(element) {
  return numberOrDefault(element && element.opacity, 1);
}

/** Clockwise turn in degrees: 0 when missing. */
export function elementRotation(element) {
  return numberOrDefault(element && element.rotation, 0, true);
}

/**
 * The CSS transform of an element's box about its centre: mirrored first,
 * then turned: "rotate(<r>deg) scale(<±1>, <±1>)".
 */
export function elementTransform(element) {
  const e = element || {};
  return `rotate(${elementRotation(e)}deg) scale(${e.flipX ? -1 : 1}, ${e.flipY ? -1 : 1})`;
}

/** True when the element carries a non-empty `points` list (a reshaped outline). */
export function hasPoints(element) {
  return !!element && Array.isArray(element.points) && element.points.length > 0;
}

/** Fill or text colour of an element, by type, with the type's default. */
export function elementColor(element) {
  const e = element || {};
  const fallback = e.type === 'shape' || e.type === 'custom_shape' ? '#3b82f6' : '#000000';
  return textOrDefault(e.color, fallback);
}

/**
 * The resolved look of a text element: font, weight (`bold` wins over
 * `fontWeight`), slant, underline, alignment, colour, size (null: the size of the
 * surroundings), shadow and outline (`stroke.visible` only while enabled with a
 * width above 0; width 0 is a value).
 */
export function textStyle(element) {
  const e = element || {};
  const strokeWidth = numberOrDefault(e.textStrokeWidth, TEXT_DEFAULTS.textStrokeWidth, true);
  const fontSize = numberOrDefault(e.fontSize, null);
  return {
    fontFamily: textOrDefault(e.fontFamily, TEXT_DEFAULTS.fontFamily),
    fontWeight: e.bold ? 'bold' : textOrDefault(
      typeof e.fontWeight === 'number' ? String(e.fontWeight) : e.fontWeight,
      TEXT_DEFAULTS.fontWeight,
    ),
    fontStyle: e.italic ? 'italic' : 'normal',
    textDecoration: e.underline ? 'underline' : 'none',
    textAlign: textOrDefault(e.textAlign, TEXT_DEFAULTS.textAlign),
    color: textOrDefault(e.color, TEXT_DEFAULTS.color),
    fontSize,
    shadow: {
      enabled: !!e.textShadowEnabled,
      x: numberOrDefault(e.textShadowX, TEXT_DEFAULTS.textShadowX, true),
      y: numberOrDefault(e.textShadowY, TEXT_DEFAULTS.textShadowY, true),
      blur: numberOrDefault(e.textShadowBlur, TEXT_DEFAULTS.textShadowBlur, true),
      color: textOrDefault(e.textShadowColor, TEXT_DEFAULTS.textShadowColor),
    },
    stroke: {
      enabled: !!e.textStrokeEnabled,
      visible: !!e.textStrokeEnabled && strokeWidth > 0,
      width: strokeWidth,
      color: textOrDefault(e.textStrokeColor, TEXT_DEFAULTS.textStrokeColor),
    },
  };
}

/** The resolved look of a shape element: `shapeType`, `color`, `borderRadius`. */
export function shapeStyle(element) {
  const e = element || {};
  return {
    shapeType: textOrDefault(e.shapeType, SHAPE_DEFAULTS.shapeType),
    color: textOrDefault(e.color, SHAPE_DEFAULTS.color),
    borderRadius: numberOrDefault(e.borderRadius, 0, true),
  };
}

/** The resolved frame of a photo element. */
export function photoStyle(element) {
  const e = element || {};
  return {
    photoShape: textOrDefault(e.photoShape, PHOTO_DEFAULTS.photoShape),
    photoScale: numberOrDefault(e.photoScale, PHOTO_DEFAULTS.photoScale),
    photoX: numberOrDefault(e.photoX, 0, true),
    photoY: numberOrDefault(e.photoY, 0, true),
    photoBorderWidth: numberOrDefault(e.photoBorderWidth, 0, true),
    photoBorderColor: textOrDefault(e.photoBorderColor, PHOTO_DEFAULTS.photoBorderColor),
    borderRadius: numberOrDefault(e.borderRadius, 0, true),
  };
}

/**
 * True for a photo whose `photoShape` is set and is not "rect": its frame is a
 * square of the box's shorter side, centred in the box.
 */
export function isShapedPhoto(element) {
  return !!element && element.type === 'photo'
    && typeof element.photoShape === 'string' && element.photoShape !== ''
    && element.photoShape !== 'rect';
}

/** The resolved look of a table element (`labelColor` and `valueColor` default to `color`). */
export function tableStyle(element) {
  const e = element || {};
  const color = textOrDefault(e.color, TABLE_DEFAULTS.color);
  return {
    rows: Array.isArray(e.rows) ? e.rows.filter((row) => row && typeof row === 'object') : [],
    columnWidth: numberOrDefault(e.columnWidth, TABLE_DEFAULTS.columnWidth),
    rowGap: numberOrDefault(e.rowGap, TABLE_DEFAULTS.rowGap),
    fontSize: numberOrDefault(e.fontSize, TABLE_DEFAULTS.fontSize),
    fontFamily: textOrDefault(e.fontFamily, TABLE_DEFAULTS.fontFamily),
    color,
    bold: !!e.bold,
    italic: !!e.italic,
    labelColor: textOrDefault(e.labelColor, color),
    valueColor: textOrDefault(e.valueColor, color),
    boldLabels: e.boldLabels !== false,
    boldValues: !!e.boldValues,
    showColon: e.showColon !== false,
    borderWidth: numberOrDefault(e.borderWidth, 0, true),
    borderColor: textOrDefault(e.borderColor, TABLE_DEFAULTS.borderColor),
  };
}

/** What a qr element encodes for a (filled) content: "PlixID" when empty. */
export function qrContent(text) {
  return isMissing(text) ? QR_EMPTY_CONTENT : String(text);
}

/** What a barcode element encodes for a (filled) content: "123456" when empty. */
export function barcodeContent(text) {
  return isMissing(text) ? BARCODE_EMPTY_CONTENT : String(text);
}

/** True when an image element shows its placeholder (content missing, empty or "image"). */
export function isImagePlaceholder(element) {
  const content = element && element.content;
  return isMissing(content) || content === IMAGE_PLACEHOLDER_CONTENT;
}

/** True when a signature's content (or the filled text) is a picture: it begins with "data:". */
export function isSignaturePicture(content) {
  return typeof content === 'string' && content.startsWith('data:');
}
