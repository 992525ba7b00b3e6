// The generator's field list: one row per template field the user can map to a spreadsheet
// column, the rows of tables one by one, then the custom fields added in the generator.
import { tableRowFieldId } from '../../model/fieldValues.js';
import { normalizeFieldKey } from './normalizeFieldKey.js';

/** Every custom field's id begins with this; it is how a custom field is recognised. */
export const CUSTOM_FIELD_PREFIX = 'custom_';

/** Element types that always give a row (texts give one when their content is not blank). */
const MAPPED_TYPES = new Set(['photo', 'signature', 'qr', 'barcode']);

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function isPresent(value) {
  return value !== undefined && value !== null && value !== '';
}

function textOf(value) {
  return value === undefined || value === null ? '' : String(value);
}

/** True for the id of a custom field. */
export function isCustomFieldId(id) {
  return typeof id === 'string' && id.startsWith(CUSTOM_FIELD_PREFIX);
}

/** True when a custom field belongs on the back: its `side` or its `targetSide` is "back". */
export function isBackCustomField(field) {
  return field?.side === 'back' || field?.targetSide === 'back';
}

/** Custom fields that only carry the record's own id get no mapping row. */
function carriesRecordId(field) {
  const name = textOf(field.name).toLowerCase();
  const content = textOf(field.content).toLowerCase();
  return name.includes('plix_id') || content.includes('plix_id') || content.includes('plix id:');
}

function tableRows(table, side, hidden) {
  const rows = Array.isArray(table.rows) ? table.rows : [];
  const entries = [];
  rows.forEach((row, position) => {
    if (!isPlainObject(row)) return;
    const id = tableRowFieldId(table, row, position);
    if (hidden.has(id)) return;
    entries.push({
      id,
      tableId: table.id,
      rowId: isPresent(row.id) ? row.id : position,
      type: 'table_row',
      name: isPresent(row.label) ? row.label : `Row ${position + 1}`,
      content: isPresent(row.value) ? row.value : isPresent(row.label) ? row.label : '',
      _side: side,
      isTableRow: true,
    });
  });
  return entries;
}

function elementRows(elements, side, hidden) {
  const rows = [];
  for (const element of elements ?? []) {
    if (!isPlainObject(element)) continue;
    if (element.type === 'table') rows.push(...tableRows(element, side, hidden));
    else if (element.type === 'text' ? textOf(element.content).trim() !== '' : MAPPED_TYPES.has(element.type)) {
      rows.push({ ...element, _side: side });
    }
  }
  return rows;
}

/**
 * The mapping list: the rows of the front elements in paint order (a table giving its rows in
 * row order), then those of the back, then the custom fields in list order. Shapes, images,
 * custom shapes and blank texts give no row; a table row whose id is hidden gives none.
 */
export function buildMappableFields(front, back, customFields, hiddenFieldIds = []) {
  const hidden = new Set(hiddenFieldIds ?? []);
  const custom = (Array.isArray(customFields) ? customFields : [])
    .filter((field) => isPlainObject(field) && !carriesRecordId(field))
    .map((field) => ({ ...field, _side: isBackCustomField(field) ? 'Back' : 'Front' }));
  return [...elementRows(front, 'Front', hidden), ...elementRows(back, 'Back', hidden), ...custom];
}

/** The name of a field, else its content, as text. */
function nameElseContent(field) {
  return isPresent(field?.name) ? String(field.name) : textOf(field?.content);
}

/**
 * The custom fields without those that repeat a template field: a custom field goes when its
 * normalised name (else content) equals the normalised name (else content) of a row of the
 * list that is not a custom field. Gives the same list when nothing goes.
 */
export function withoutRepeatedCustomFields(customFields, fields) {
  if (!Array.isArray(customFields) || customFields.length === 0) return customFields;
  const templateKeys = new Set(
    (fields ?? [])
      .filter((field) => isPlainObject(field) && !isCustomFieldId(field.id))
      .map((field) => normalizeFieldKey(nameElseContent(field)))
      .filter((key) => key !== ''),
  );
  const kept = customFields.filter(
    (field) => !isPlainObject(field) || !templateKeys.has(normalizeFieldKey(nameElseContent(field))),
  );
  return kept.length === customFields.length ? customFields : kept;
}
