// The properties panel's rules: which sections an element shows, the
// placeholder tags, the number fields' fall-backs and limits, and the table
// row list edits.

/** The sections shown for an element, in the panel's order. */
export function propertySections(el) {
  if (!el) return [];
  const t = el.type;
  const out = ['alignment', 'rotation', 'flip'];
  if (t === 'photo') out.push('photoFrame');
  if (['photo', 'image', 'signature'].includes(t)) out.push('bgRemover');
  if (['image', 'signature', 'shape', 'qr', 'barcode'].includes(t)
    || (t === 'photo' && (!el.photoShape || el.photoShape === 'rect'))) out.push('cornerRoundness');
  if (t === 'image') out.push('imageActions');
  if (['text', 'shape', 'custom_shape', 'qr', 'barcode', 'table', 'image'].includes(t) || el.isErasedShape) out.push('color');
  if (['text', 'qr', 'barcode'].includes(t)) out.push('content');
  if (t === 'text') out.push('placeholders');
  if (t === 'text' || t === 'table') out.push('fontStyling');
  if (t === 'table') out.push('table');
  if (t === 'custom_shape') out.push('customShape');
  out.push('lockMerge');
  return out;
}

export const PLACEHOLDER_CHIPS = Object.freeze([
  '{Name}', '{Employee Name}', '{Visitor Name}', '{Employee ID}', '{Aadhar No}', '{PAN No}', '{Father Name}',
  '{Mother Name}', '{DOB}', '{Blood Group}', '{Mobile}', '{Emergency No}', '{Bus No}', '{Email}', '{Address}',
  '{Class}', '{Section}', '{Roll No}', '{Designation}', '{Department}', '{Joining Date}', '{Company}', '{Purpose}',
  '{Date}', '{Pass Type}',
]);

export const CUSTOM_TAG_QUESTION = 'Enter custom tag name (e.g. Shift, Valid Upto, Custom Field, etc.):';
export const CUSTOM_TAG_PROPOSAL = 'Custom Field';

/** The content with the tag after one space, or the tag alone on an empty content. */
export function appendedTag(content, tag) {
  const text = content == null ? '' : String(content);
  return text === '' ? tag : `${text} ${tag}`;
}

/** The tag for a prompt answer, in one pair of braces; null for a cancelled or blank answer. */
export function customTag(answer) {
  if (answer == null || String(answer).trim() === '') return null;
  return `{${String(answer).replace(/[{}]/gu, '').trim()}}`;
}

export const STROKE_PRESETS = Object.freeze([
  { label: 'Black 2px', textStrokeColor: '#000000', textStrokeWidth: 2 },
  { label: 'White 2px', textStrokeColor: '#ffffff', textStrokeWidth: 2 },
  { label: 'Gold 3px', textStrokeColor: '#f59e0b', textStrokeWidth: 3 },
  { label: 'Red 2px', textStrokeColor: '#ef4444', textStrokeWidth: 2 },
  { label: 'Blue 2px', textStrokeColor: '#3b82f6', textStrokeWidth: 2 },
]);

export const SHADOW_ROWS = Object.freeze([
  { label: 'Blur (px)', field: 'textShadowBlur', unset: 4, min: 0, max: 30 },
  { label: 'Offset X', field: 'textShadowX', unset: 2, min: -30, max: 30 },
  { label: 'Offset Y', field: 'textShadowY', unset: 2, min: -30, max: 30 },
]);

/** Typed text as a whole number, or `fallback` when it does not read as one. */
export function wholeNumber(text, fallback) {
  const parsed = Number.parseInt(String(text ?? ''), 10);
  return Number.isNaN(parsed) ? fallback : parsed;
}

const clamp = (value, min, max) => Math.min(max, Math.max(min, value));

/** A font size as typed: not clamped, 14 when unreadable or 0. */
export const typedFontSize = (text) => wholeNumber(text, 0) || 14;

/** A shadow row's shown value: the field, or its default when unset. */
export const shadowShown = (row, value) => (value == null || value === '' ? row.unset : Number(value));
/** "▼" / "▲" of a shadow row, from the shown value. */
export const shadowStepped = (row, value, direction) => clamp(shadowShown(row, value) + direction, row.min, row.max);
/** A shadow row's typed text: whole number (0 when unreadable) within the range. */
export const shadowTyped = (row, text) => clamp(wholeNumber(text, 0), row.min, row.max);

/** The stroke width field: whole number (1 when unreadable) within 1 to 20; the slider: not clamped. */
export const typedStrokeWidth = (text) => clamp(wholeNumber(text, 1), 1, 20);
export const slidStrokeWidth = (text) => wholeNumber(text, 1);

/** The font size "-" and "+" buttons: one step, within 4 to 200. */
export const steppedFontSize = (size, direction) => clamp((Number(size) || 14) + direction, 4, 200);

/** A table row's React key. */
export const rowKey = (row, idx) => row?.id ?? `trow_${idx}`;

/** The rows with a new one at the end; its id never repeats one of the table's. */
export function addedRow(rows, nowMs) {
  const list = Array.isArray(rows) ? rows : [];
  const taken = new Set(list.map((r) => r?.id));
  const base = `row_${nowMs}`;
  let id = base;
  for (let n = 2; taken.has(id); n += 1) id = `${base}_${n}`;
  return [...list, { id, label: 'New Field', value: '{VALUE}' }];
}

/** The rows with row `idx` swapped with the one before (−1) or after (+1); null at an end. */
export function movedRow(rows, idx, direction) {
  const other = idx + direction;
  if (!Array.isArray(rows) || idx < 0 || idx >= rows.length || other < 0 || other >= rows.length) return null;
  const next = [...rows];
  [next[idx], next[other]] = [next[other], next[idx]];
  return next;
}

export const deletedRow = (rows, idx) => (Array.isArray(rows) ? rows.filter((_, i) => i !== idx) : []);

/** The rows with one field of row `idx` replaced. */
export const rowWithField = (rows, idx, field, text) => (Array.isArray(rows) ? rows : [])
  .map((r, i) => (i === idx ? { ...r, [field]: text } : r));

/** True when the text shows bold: `bold` set, or a `fontWeight` of "bold", "bolder" or 600 and above. */
export function showsBold(el) {
  if (!el) return false;
  if (el.bold) return true;
  const weight = el.fontWeight;
  if (weight === 'bold' || weight === 'bolder') return true;
  return Number(weight) >= 600;
}

/**
 * The change the Bold button makes: on sets `bold`; off clears both fields that can make text
 * bold (the built-in cards' texts carry `fontWeight: "bold"`), so the text turns normal weight.
 */
export const boldToggled = (el) => (showsBold(el) ? { bold: false, fontWeight: 'normal' } : { bold: true });
