// Field values and the placeholder rule : what a card element shows
// for one record. Every renderer that fills cards uses these rules unchanged.
// All functions are pure, never change a record and never throw.

/** A placeholder: "{", one or more characters other than "}", "}". */
const PLACEHOLDER = /\{([^}]+)\}/;
const PLACEHOLDER_GLOBAL = /\{([^}]+)\}/g;

const has = (obj, key) => Object.prototype.hasOwnProperty.call(obj, key);

/** True for a record: a non-null object that is not a list. */
function isRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** A present value: neither missing, nor null, nor the empty text (white space counts). */
export function isPresentValue(value) {
  return value !== undefined && value !== null && value !== '';
}

/** True when the text holds at least one placeholder. */
export function hasPlaceholder(text) {
  return typeof text === 'string' && PLACEHOLDER.test(text);
}

/** The names of the placeholders of a text, in order (trimmed). */
export function placeholderNames(text) {
  if (typeof text !== 'string') return [];
  return Array.from(text.matchAll(PLACEHOLDER_GLOBAL), (m) => m[1].trim());
}

/** True when the last character other than white space is ":". */
export function isLabelEnding(text) {
  return typeof text === 'string' && text.trimEnd().endsWith(':');
}

/**
 * The label key of a text: lower-cased, without colons, white space, hyphens,
 * underscores, apostrophes (') and double quotes (").
 */
export function labelKey(text) {
  return String(text ?? '').toLowerCase().replace(/[:\s\-_'"]/g, '');
}

/**
 * Column lookup of a name in a record: the value under exactly that name when
 * present; else the first column (record order) whose trimmed, lower-cased name
 * equals the trimmed, lower-cased name, when its value is present; else undefined.
 */
export function lookupColumn(record, name) {
  if (!isRecord(record) || name === undefined || name === null) return undefined;
  const exact = String(name);
  if (has(record, exact) && isPresentValue(record[exact])) return record[exact];
  const wanted = exact.trim().toLowerCase();
  for (const key of Object.keys(record)) {
    if (key.trim().toLowerCase() === wanted && isPresentValue(record[key])) return record[key];
  }
  return undefined;
}

function contentText(element) {
  const content = element ? element.content : undefined;
  return content === undefined || content === null ? '' : String(content);
}

/**
 * True when the element is a fixed label: its label key (of the trimmed content)
 * has at least two characters and is contained in the label key, braces removed,
 * of another text element (different `id`) of the same side that holds a placeholder.
 */
export function isStaticLabelText(element, elements = null) {
  if (!element || !Array.isArray(elements) || elements.length === 0) return false;
  const key = labelKey(contentText(element).trim());
  if (key.length < 2) return false;
  return elements.some((other) => {
    if (!other || typeof other !== 'object' || other.id === element.id) return false;
    if (other.type !== 'text') return false;
    const otherContent = contentText(other);
    if (!hasPlaceholder(otherContent)) return false;
    return labelKey(otherContent).replace(/[{}]/g, '').includes(key);
  });
}

/** True when the content is a label-ending text without placeholder, or the element a static label. */
function isFixedText(content, element, elements) {
  return (isLabelEnding(content) && !hasPlaceholder(content)) || isStaticLabelText(element, elements);
}

/**
 * The record's value for an element, as stored, or null: first of the mapped
 * column, the first placeholder's name, the label before a ":" (shorter than 30
 * characters) and the element's `id` (not "custom_…", not digits only), each by
 * column lookup. Label-ending texts and static labels give null.
 */
export function resolveFieldValue(record, mappedColumn, element, elements = null) {
  if (!isRecord(record) || !element) return null;
  const content = contentText(element).trim();
  if (isFixedText(content, element, elements)) return null;

  if (isPresentValue(mappedColumn)) {
    const value = lookupColumn(record, mappedColumn);
    if (value !== undefined) return value;
  }
  const names = placeholderNames(content);
  if (names.length > 0) {
    const value = lookupColumn(record, names[0]);
    if (value !== undefined) return value;
  }
  if (content.includes(':') && !isLabelEnding(content)) {
    const label = content.slice(0, content.indexOf(':')).trim();
    if (label !== '' && label.length < 30) {
      const value = lookupColumn(record, label);
      if (value !== undefined) return value;
    }
  }
  const id = element.id === undefined || element.id === null ? '' : String(element.id);
  if (id !== '' && !id.startsWith('custom_') && !/^\d+$/.test(id)) {
    const value = lookupColumn(record, id);
    if (value !== undefined) return value;
  }
  return null;
}

const EXPONENT_NUMBER = /^[+-]?\d+(\.\d+)?[eE][+-]?\d+$/;

// The web view's formatting for the unknown locale "fullwide", fixed so that
// no machine's locale changes it: plain ASCII digits, no grouping, at most three
// decimals, rounded half away from zero on the number's exact value.
const EXPONENT_FORMAT = new Intl.NumberFormat('en-US', {
  numberingSystem: 'latn',
  useGrouping: false,
  minimumFractionDigits: 0,
  maximumFractionDigits: 3,
  roundingMode: 'halfExpand',
});

/**
 * A number that a spreadsheet wrote in exponent notation, written out:
 * "9.87654321E+09" gives "9876543210", "2.5E-1" gives "0.25", "1.5e-4" gives "0".
 * Any other value gives its trimmed text; missing or null the empty text.
 */
export function expandExponentNumber(value) {
  if (value === undefined || value === null) return '';
  const text = String(value).trim();
  if (!EXPONENT_NUMBER.test(text)) return text;
  const number = Number(text);
  if (!Number.isFinite(number)) return text;
  return EXPONENT_FORMAT.format(number);
}

/** The replacement of one placeholder in a text element. */
function placeholderReplacement(name, record, resolvedValue) {
  if (isRecord(record)) {
    let value;
    if (has(record, name) && isPresentValue(record[name])) {
      value = record[name];
    } else {
      const wanted = name.toLowerCase();
      const key = Object.keys(record).find(
        (k) => k.trim().toLowerCase() === wanted && isPresentValue(record[k]),
      );
      if (key !== undefined) value = record[key];
    }
    if (value !== undefined) return expandExponentNumber(value);
  }
  if (isPresentValue(resolvedValue)) return expandExponentNumber(resolvedValue);
  return '';
}

/**
 * The text an element shows for a record, given the value `resolveFieldValue`
 * found (null when none). Label-ending texts and static labels stay as written;
 * placeholders are filled from their own columns, else from the resolved value;
 * a "Label: sample" text keeps a short Latin label before the value.
 */
export function substitutePlaceholders(element, resolvedValue, record = null, elements = null) {
  if (!element) return '';
  const content = contentText(element);
  if (isFixedText(content, element, elements)) return content;

  if (hasPlaceholder(content)) {
    return content.replace(PLACEHOLDER_GLOBAL, (_whole, inner) => (
      placeholderReplacement(inner.trim(), record, resolvedValue)
    ));
  }
  if (!isPresentValue(resolvedValue)) return content;

  const valueText = expandExponentNumber(resolvedValue);
  if (content.includes(':') && !isLabelEnding(content)) {
    const colon = content.indexOf(':');
    const label = content.slice(0, colon).trim();
    if (label.length < 25 && /[A-Za-z]/.test(label) && !/[/\\]/.test(label)
      && !label.toLowerCase().includes('http')) {
      return `${content.slice(0, colon + 1)} ${valueText}`;
    }
  }
  return valueText;
}

/** True for a row that carries an `id` (not missing, null or empty). */
function rowHasId(row) {
  return !!row && row.id !== undefined && row.id !== null && row.id !== '';
}

/**
 * The field id of a table row: the table's `id`, "__row__" and the row's `id`,
 * or its 0-based position when the row has none ("t1__row__2").
 */
export function tableRowFieldId(table, row, position) {
  const tableId = table && table.id !== undefined && table.id !== null ? String(table.id) : '';
  return `${tableId}__row__${rowHasId(row) ? String(row.id) : String(position)}`;
}

/** True when the record holds a value under the key (empty and white-space values included). */
function holdsValue(record, key) {
  return has(record, key) && record[key] !== undefined && record[key] !== null;
}

/**
 * The text of a table row's value cell: the mapped column's value unchanged
 * when the record holds one (even empty); else the row's `value` with each
 * placeholder replaced by the record's value under the first matching column
 * name (trimmed, case-insensitive), else under exactly its name, else "".
 * No exponent numbers are written out and no label rules apply.
 */
export function tableRowValue(table, row, position, record, fieldMap, columnNames = []) {
  const rec = isRecord(record) ? record : {};
  const map = isRecord(fieldMap) ? fieldMap : {};
  const fieldId = tableRowFieldId(table, row, position);
  let mapped = has(map, fieldId) && isPresentValue(map[fieldId]) ? map[fieldId] : undefined;
  if (mapped === undefined && rowHasId(row)) {
    const rowId = String(row.id);
    if (has(map, rowId) && isPresentValue(map[rowId])) mapped = map[rowId];
  }
  if (mapped !== undefined && holdsValue(rec, String(mapped))) return String(rec[String(mapped)]);

  const template = row && row.value !== undefined && row.value !== null ? String(row.value) : '';
  const names = Array.isArray(columnNames) ? columnNames : [];
  let result = template;
  for (const match of template.matchAll(PLACEHOLDER_GLOBAL)) {
    const name = match[1].trim();
    const wanted = name.toLowerCase();
    const column = names.find((c) => typeof c === 'string' && c.trim().toLowerCase() === wanted);
    let replacement = '';
    if (column !== undefined && holdsValue(rec, column)) replacement = String(rec[column]);
    else if (holdsValue(rec, name)) replacement = String(rec[name]);
    const at = result.indexOf(match[0]);
    if (at >= 0) result = result.slice(0, at) + replacement + result.slice(at + match[0].length);
  }
  return result;
}
