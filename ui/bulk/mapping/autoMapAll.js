// Mapping the whole field list in one pass, and placing the columns that no field uses onto
// the card as new custom fields. Both work on the generator page's values and hand every new
// field map and custom-field list to the page's setters as whole new values.
import { autoMapField } from './autoMapField.js';
import {
  extraColumnFields, planExtraColumnFields, rowBox, rowFits, rowStep, sideObstacles,
} from './extraColumnPlan.js';
import { normalizeFieldKey } from './normalizeFieldKey.js';

export const NOTHING_TO_MAP_MESSAGE = 'Import data sheet and select a template layout first!';
export const AUTO_MAPPED_MESSAGE = '⚡ Auto-mapped all fields and added new data columns to card!';

/** Said after a run that could not place every extra column. */
export function notPlacedMessage(count, side) {
  const columns = count === 1 ? '1 column' : `${count} columns`;
  return `${columns} could not be placed: no free room on the ${side} below the card's own rows. `
    + 'They stay under "Extra Columns"; make room on the card, then place them from there.';
}

/** Said when a chip's column finds no room. */
export function noRoomMessage(column, side) {
  return `No free room on the ${side} for "${column}" below the card's own rows; make room on the card first.`;
}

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

function sideOf(field) {
  return field?.side === 'back' || field?.targetSide === 'back' ? 'back' : 'front';
}

/**
 * Where new columns go: the back when only backs are generated, else the front; laid out
 * like that side's own rows, under them and under the side's custom fields, never over an
 * element or custom field of the side, nor off the card.
 */
function placementOf(page, customFields) {
  const side = page.exportMode === 'back' ? 'back' : 'front';
  const elements = (side === 'back' ? page.backElements : page.frontElements) ?? [];
  const plan = planExtraColumnFields(elements, page.defaultFont);
  const ownFields = customFields.filter((field) => sideOf(field) === side);
  const obstacles = sideObstacles([...elements, ...ownFields], page.cardSize);
  const lowestCustom = ownFields.length === 0 ? null : Math.max(...ownFields.map((field) => Number(field?.y) || 0));
  let y = Math.max(plan.lastY, lowestCustom ?? plan.lastY);
  return {
    side,
    plan,
    /**
     * The next free row's y, or null when there is none: a row that would cover an element
     * moves down a row at a time, and one that would leave the card finds no room. A found
     * row is taken.
     */
    nextRow() {
      const below = Math.max(0, ...obstacles.map((box) => box.y + box.height));
      for (let candidate = y + rowStep(plan); ; candidate += rowStep(plan)) {
        const box = rowBox(plan, candidate);
        if (rowFits(box, obstacles, page.cardSize)) {
          obstacles.push(box);
          y = candidate;
          return candidate;
        }
        if (candidate > below || (page.cardSize && candidate + box.height > page.cardSize.height)) return null;
      }
    },
  };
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
 * `exportMode`, `frontElements`, `backElements`, `defaultFont`, `cardSize` ({ width, height }
 * in design pixels), `removedColumns` (columns whose placed field the user removed: a silent
 * run leaves them off), and `alert`, `now` (ms) and `random` (0 to 1), which default to the
 * page's own.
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
  // Columns whose placed field the user removed stay off the card in silent runs.
  const removed = silent ? new Set(page.removedColumns ?? []) : new Set();
  const extras = columns.filter((column) => {
    const key = normalizeFieldKey(column);
    return !used.has(column) && !BOOKKEEPING_COLUMNS.has(key) && !customNames.has(key) && !removed.has(column);
  });

  let notPlaced = 0;
  let side = 'front';
  if (extras.length > 0) {
    const placement = placementOf(page, customFields);
    side = placement.side;
    const time = now();
    const added = [];
    extras.forEach((column, position) => {
      const y = placement.nextRow();
      if (y === null) {
        notPlaced += 1;
        return;
      }
      const suffix = `_${position}_${randomTail(random)}`;
      const { fields: made, mappedId } = extraColumnFields(column, { plan: placement.plan, side, y, time, suffix });
      added.push(...made);
      map[mappedId] = column;
      count += 1;
    });
    if (added.length > 0) page.setCustomFields([...customFields, ...added]);
  }

  if (!sameMap(map, page.fieldMap)) page.setFieldMap(map);
  if (!silent) alert(notPlaced > 0 ? `${AUTO_MAPPED_MESSAGE}\n${notPlacedMessage(notPlaced, side)}` : AUTO_MAPPED_MESSAGE);
  return count;
}

function sameMap(a, b) {
  const keysA = Object.keys(a);
  const other = b ?? {};
  return keysA.length === Object.keys(other).length && keysA.every((key) => Object.hasOwn(other, key) && other[key] === a[key]);
}

/**
 * Places one column from its chip, on the next free row (as a whole pass would), and maps its
 * value field. Says so when the column finds no room and changes nothing.
 */
export function addExtraColumnField(page, column) {
  const alert = page.alert ?? ((text) => window.alert(text));
  const now = page.now ?? Date.now;
  const random = page.random ?? Math.random;
  const customFields = page.customFields ?? [];
  const { side, plan, nextRow } = placementOf(page, customFields);
  const y = nextRow();
  if (y === null) {
    alert(noRoomMessage(column, side));
    return;
  }
  const { fields, mappedId } = extraColumnFields(column, { plan, side, y, time: now(), suffix: `_${randomTail(random)}` });
  page.setCustomFields([...customFields, ...fields]);
  page.setFieldMap({ ...page.fieldMap, [mappedId]: column });
}
