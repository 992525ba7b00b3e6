// The project state: the user's work in progress kept in local storage under
// "plix_default_" + item name, read back once at start and written on every change.
import { NO_REMOVED_COLUMNS } from './removedColumns.js';

export const PROJECT_STATE_PREFIX = 'plix_default_';

const isList = (value) => Array.isArray(value);
const isPlainObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const isRemovedColumns = (value) =>
  isPlainObject(value) && typeof value.template === 'string' &&
  Array.isArray(value.columns) && value.columns.every((column) => typeof column === 'string');

// Object URLs of imported pictures live only as long as the window, and so does a dropped
// file (`original`): the stored list keeps every photo's name, match and path, and a restart
// reads the pictures from their files.
const isWindowPictureUrl = (value) => typeof value === 'string' && value.startsWith('blob:');
function storablePhotos(photos) {
  return photos.map((photo) => {
    if (!photo || typeof photo !== 'object') return photo;
    const stored = { ...photo };
    delete stored.original;
    for (const key of ['preview', 'originalUrl', 'thumbnail']) {
      if (isWindowPictureUrl(stored[key])) stored[key] = null;
    }
    return stored;
  });
}

// Restore order; `state` names the root's piece of state, `label` what the user is told.
export const PROJECT_STATE_ITEMS = Object.freeze([
  { name: 'imported_data', state: 'records', empty: () => [], accepts: isList, label: 'imported records' },
  { name: 'saved_design', state: 'design', empty: () => null, accepts: isPlainObject, label: 'current design' },
  {
    name: 'imported_photos', state: 'photos', empty: () => [], accepts: isList, label: 'imported photos',
    toStored: storablePhotos,
  },
  { name: 'field_map', state: 'fieldMap', empty: () => ({}), accepts: isPlainObject, label: 'field map' },
  { name: 'custom_fields', state: 'customFields', empty: () => [], accepts: isList, label: 'custom fields' },
  // Columns whose placed field the user removed, with the template they were removed from.
  {
    name: 'removed_columns', state: 'removedColumns', empty: () => NO_REMOVED_COLUMNS,
    accepts: isRemovedColumns, label: 'removed columns',
  },
]);

const ITEMS_BY_NAME = new Map(PROJECT_STATE_ITEMS.map((item) => [item.name, item]));

// Stands in for local storage where the page may not use it: nothing is stored, every write is
// refused.
const UNAVAILABLE_STORAGE = Object.freeze({
  getItem: () => null,
  setItem: () => {
    throw new Error('Local storage is not available.');
  },
});

/** The page's local storage, or a storage that keeps nothing where the page may not use it. */
export function pageStorage() {
  try {
    return window.localStorage ?? UNAVAILABLE_STORAGE;
  } catch {
    return UNAVAILABLE_STORAGE;
  }
}

export function projectStateKey(itemName) {
  return PROJECT_STATE_PREFIX + itemName;
}

function readStoredText(storage, key) {
  try {
    return storage.getItem(key);
  } catch {
    return null; // storage unavailable: as if nothing were stored
  }
}

/**
 * Reads one item. Missing, unparsable or wrongly shaped text gives the item's empty value, so a
 * damaged item never keeps the page from starting and never hands a page a value it cannot use.
 */
export function readProjectItem(storage, itemName) {
  const item = ITEMS_BY_NAME.get(itemName);
  const text = readStoredText(storage, projectStateKey(itemName));
  if (text === null || text === undefined) return item.empty();
  try {
    const value = JSON.parse(text);
    return item.accepts(value) ? value : item.empty();
  } catch {
    return item.empty();
  }
}

/**
 * Reads every item, each by itself: `{ records, design, photos, fieldMap, customFields,
 * removedColumns }`.
 */
export function readProjectState(storage) {
  const state = {};
  for (const item of PROJECT_STATE_ITEMS) state[item.state] = readProjectItem(storage, item.name);
  return state;
}

/**
 * Writes one item as compact JSON. Returns false when the storage refuses the write (full or
 * unavailable); the previous stored value then stays as it was, since a refused write changes
 * nothing.
 */
export function writeProjectItem(storage, itemName, value) {
  try {
    const toStored = ITEMS_BY_NAME.get(itemName)?.toStored;
    storage.setItem(projectStateKey(itemName), JSON.stringify(toStored && Array.isArray(value) ? toStored(value) : value));
    return true;
  } catch {
    return false;
  }
}

export function refusedWriteMessage(itemNames) {
  const labels = itemNames.map((name) => ITEMS_BY_NAME.get(name)?.label ?? name);
  const what = labels.length > 1 ? `${labels.slice(0, -1).join(', ')} and ${labels.at(-1)}` : labels[0];
  return (
    `Could not keep the ${what} for the next start: the local storage is full.\n` +
    'Your work stays open in this window. After a restart, photos are loaded again from the "Photos" working folder.'
  );
}

/**
 * Tells the user once per run that the storage refused a write. Refusals of the same moment
 * (several items written together) are gathered into that one message.
 */
export function createRefusedWriteNotice(show, defer = (fn) => setTimeout(fn, 0)) {
  let told = false;
  let pending = null;
  return function refused(itemName) {
    if (told) return;
    if (pending) {
      if (!pending.includes(itemName)) pending.push(itemName);
      return;
    }
    pending = [itemName];
    defer(() => {
      told = true;
      const names = pending;
      pending = null;
      show(refusedWriteMessage(names));
    });
  };
}
