// New elements: the defaults of each type, photos with a shape preset, and
// pictures chosen from files. Ids come from the clock (milliseconds as text).

export const SHAPE_KINDS = Object.freeze(['rect', 'circle', 'triangle', 'star', 'hexagon', 'pentagon', 'diamond',
  'heart']);

export const TABLE_ROWS = Object.freeze([
  ['row_name', 'Name', '{Name}'],
  ['row_father', "Father's Name", '{Father Name}'],
  ['row_mother', "Mother's Name", '{Mother Name}'],
  ['row_dob', 'DOB', '{DOB}'],
  ['row_blood', 'Blood Group', '{Blood Group}'],
  ['row_mobile', 'Mobile', '{Mobile}'],
  ['row_address', 'Address', '{Address}'],
  ['row_class', 'Class', '{Class}'],
  ['row_section', 'Section', '{Section}'],
  ['row_roll', 'Roll No', '{Roll No}'],
].map(([id, label, value]) => Object.freeze({ id, label, value })));

// The free shape starts as an octagon, one control point per edge (percent of the box).
const OCTAGON_POINTS = [[30, 0], [70, 0], [100, 30], [100, 70], [70, 100], [30, 100], [0, 70], [0, 30]];
const OCTAGON_CURVES = [[50, 0], [85, 15], [100, 50], [85, 85], [50, 100], [15, 85], [0, 50], [15, 15]];

const TYPE_DEFAULTS = {
  text: { content: 'New Text', width: 200, height: 30, color: '#000000' },
  qr: { content: 'qr', width: 200, height: 30, color: '#000000' },
  barcode: { content: 'barcode', width: 200, height: 30, color: '#000000' },
  table: { content: 'table', width: 220, height: 250, color: '#000000' },
  shape: { content: 'shape', width: 100, height: 50, color: '#3b82f6' },
  custom_shape: { content: 'custom_shape', width: 100, height: 100, color: '#3b82f6' },
};

/**
 * A new element of `type` at 50, 50 with the creation defaults; with a shape
 * kind it is a "shape" of that kind whatever the type says. Null for a type
 * that is not created this way.
 */
export function newElement(type, shapeKind, nowMs) {
  const kind = shapeKind ?? null;
  const t = kind !== null ? 'shape' : type;
  const defaults = TYPE_DEFAULTS[t];
  if (!defaults) return null;
  const el = {
    id: String(nowMs),
    type: t,
    content: defaults.content,
    x: 50,
    y: 50,
    width: defaults.width,
    height: defaults.height,
    fontSize: t === 'table' ? 11 : 14,
    color: defaults.color,
    rotation: 0,
    multiply: false,
    shapeType: t === 'shape' ? kind : null,
  };
  if (t === 'table') {
    Object.assign(el, {
      columnWidth: 40,
      rowGap: 6,
      boldLabels: true,
      boldValues: false,
      showColon: true,
      borderWidth: 0,
      borderColor: '#e2e8f0',
      rows: TABLE_ROWS.map((row) => ({ ...row })),
    });
  }
  if (t === 'custom_shape') {
    el.points = OCTAGON_POINTS.map(([x, y]) => ({ x, y }));
    el.curves = OCTAGON_CURVES.map(([cx, cy]) => ({ cx, cy }));
  }
  return el;
}

/** `photoShape`, `photoScale`, `photoX`, `photoY` of a photo shape. */
export function photoShapePreset(shape) {
  const table = {
    triangle: [1.3, 20], heart: [1.2, 15], star: [1.25, 12], diamond: [1.25, 10], circle: [1.1, 8], oval: [1.1, 8],
    pentagon: [1.15, 10], hexagon: [1.1, 5],
  };
  const [photoScale, photoY] = Object.prototype.hasOwnProperty.call(table, shape) ? table[shape] : [1, 0];
  return { photoShape: shape, photoScale, photoX: 0, photoY };
}

/** A photo element of a shape. */
export function photoElement(shape, nowMs) {
  return {
    id: String(nowMs),
    type: 'photo',
    content: 'PHOTO',
    x: 125,
    y: 50,
    width: 100,
    height: 120,
    borderRadius: shape === 'rect' ? 8 : 0,
    rotation: 0,
    ...photoShapePreset(shape),
  };
}

/** An image element holding a picture (a data URL). */
export function imageElement(dataUrl, nowMs) {
  return {
    id: String(nowMs), type: 'image', content: dataUrl, x: 50, y: 50, width: 150, height: 100, borderRadius: 0, rotation: 0,
  };
}

/** A signature element holding a picture (a data URL), blended "multiply". */
export function signatureElement(dataUrl, nowMs) {
  return {
    id: String(nowMs),
    type: 'signature',
    content: dataUrl,
    x: 50,
    y: 350,
    width: 150,
    height: 60,
    borderRadius: 0,
    rotation: 0,
    multiply: true,
  };
}
