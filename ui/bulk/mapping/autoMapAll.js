// Mapping the whole field list in one pass, and placing the columns that no field uses onto
// the card as new custom fields. Both work on the generator page's values and hand every new
// field map and custom-field list to the page's setters as whole new values.
import { autoMapField } from './autoMapField.js';
import { extraColumnFields, planExtraColumnFields } from './extraColumnPlan.js';
import { normalizeFieldKey } from './normalizeFieldKey.js';

export const NOTHING_TO_MAP_MESSAGE = 'Import data sheet and select a template layout first!';
export const AUTO_MAPPED_MESSAGE = '⚡ Auto-mapped all fields and added new data columns to card!';

/** Columns that are bookkeeping rather than card data, never placed by a whole pass. */
const BOOKKEEPING_COLUMNS = new Set(
  ['plix_id', 'id', 'sr_no', 'srno', 'sno', 'status', 'remarks', 'created_at', 'timestamp'].map(normalizeFieldKey),
);

function isPresent(value) {
  return value !== undefined && value !== null && value !== '';
}

/** Up to four random base-36 characters. */
function randomTail(random) {
  return random().toString(36).slice(2, 6);
}

/** The side new columns go to: the back when only backs are generated, else the front. */
function placementOf(page) {
  const side = page.exportMode === 'back' ? 'back' : 'front';
  const elements = side === 'back' ? page.backElements : page.frontElements;
  return { side, plan: planExtraColumnFields(elements, page.defaultFont) };
}

/** The greatest y of the custom fields (a field without y counting 0), or null without any. */
function lowestCustomY(customFields) {
  if (customFields.length === 0) return null;
  return Math.max(...customFields.map((field) => Number(field?.y) || 0));
}

function mappedColumns(map) {
  return new Set(Object.values(map).filter(isPresent));
}

/**
 * Maps every field the map does not yet map (every field with `reset`), then places each extra
 * column: a column no field uses, that is no bookkeeping column and that no custom field
 * already names. Gives the number of fields mapped plus the number of columns placed.
 *
 * `page`: `columns`, `fields`, `fieldMap`, `setFieldMap`, `customFields`, `setCustomFields`,
 * `exportMode`, `frontElements`, `backElements`, `defaultFont`, and `alert`, `now` (ms) and
 * `random` (0 to 1), which default to the page's own.
 */
export function autoMapAll(page, { reset = false, silent = false } = {}) {
  const alert = page.alert ?? ((text) => window.alert(text));
  const now = page.now ?? Date.now;
  const random = page.random ?? Math.random;
  const columns = page.columns ?? [];
  const fields = page.fields ?? [];
  if (columns.length === 0 || fields.length === 0) {
    if (!silent) alert(NOTHING_TO_MAP_MESSAGE);
    return 0;
  }

  const customFields = page.customFields ?? [];
  const map = reset ? {} : { ...page.fieldMap };
  let count = 0;
  for (const field of fields) {
    if (!reset && isPresent(map[field.id])) continue;
    const column = autoMapField(field, columns, fields);
    if (column !== null) {
      map[field.id] = column;
      count += 1;
    }
  }

  const used = mappedColumns(map);
  const customNames = new Set(
    customFields.map((field) => normalizeFieldKey(isPresent(field?.name) ? field.name : field?.content)),
  );
  const extras = columns.filter((column) => {
    const key = normalizeFieldKey(column);
    return !used.has(column) && !BOOKKEEPING_COLUMNS.has(key) && !customNames.has(key);
  });

  if (extras.length > 0) {
    const { side, plan } = placementOf(page);
    const time = now();
    let y = lowestCustomY(customFields) ?? plan.lastY;
    const added = [];
    extras.forEach((column, position) => {
      y += plan.deltaY;
      const suffix = `_${position}_${randomTail(random)}`;
      const { fields: made, mappedId } = extraColumnFields(column, { plan, side, y, time, suffix });
      added.push(...made);
      map[mappedId] = column;
      count += 1;
    });
    page.setCustomFields([...customFields, ...added]);
  }

  if (!sameMap(map, page.fieldMap)) page.setFieldMap(map);
  if (!silent) alert(AUTO_MAPPED_MESSAGE);
  return count;
}

function sameMap(a, b) {
  const keysA = Object.keys(a);
  const other = b ?? {};
  return keysA.length === Object.keys(other).length && keysA.every((key) => Object.hasOwn(other, key) && other[key] === a[key]);
}

/**
 * Places one column from its chip, under the lowest custom field (else under the plan's last
 * row), and maps its value field. No alert.
 */
export function addExtraColumnField(page, column) {
  const now = page.now ?? Date.now;
  const random = page.random ?? Math.random;
  const customFields = page.customFields ?? [];
  const { side, plan } = placementOf(page);
  const y = (lowestCustomY(customFields) ?? plan.lastY) + plan.deltaY;
  const { fields, mappedId } = extraColumnFields(column, { plan, side, y, time: now(), suffix: `_${randomTail(random)}` });
  page.setCustomFields([...customFields, ...fields]);
  page.setFieldMap({ ...page.fieldMap, [mappedId]: column });
}
