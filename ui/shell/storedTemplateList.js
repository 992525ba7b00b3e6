// The list of templates kept in the web view's local storage ("plix_browser_saved_templates"),
// and the one rule by which a folder scan may prune it.
//
// Some stored templates never had a file: imported ones, saves whose file write failed,
// entries stored before any working folder existed. A scan must not take a missing file for a
// deleted template, so an entry is pruned only when it is known to have been written to the
// template folders (it carries `writtenFileName`) and that file is now gone from every one of
// them. Every scan that prunes the stored list uses `pruneStoredTemplates`.
import { isSafePathPart } from '../model/workingFolder.js';
import { templateMatchKey } from './templateNames.js';

export const STORED_TEMPLATES_KEY = 'plix_browser_saved_templates';

function pageStorage() {
  return globalThis.localStorage;
}

/** The stored list; a missing key is an empty list. Throws for text that is not a JSON list. */
export function readStoredTemplates(storage = pageStorage()) {
  const text = storage.getItem(STORED_TEMPLATES_KEY);
  if (text === null) return [];
  const list = JSON.parse(text);
  if (!Array.isArray(list)) throw new TypeError(`${STORED_TEMPLATES_KEY} does not hold a list`);
  return list;
}

/** Writes the list as compact JSON. */
export function writeStoredTemplates(list, storage = pageStorage()) {
  storage.setItem(STORED_TEMPLATES_KEY, JSON.stringify(list));
}

/**
 * The entry, marked as written under `fileName` into the template folders. The designer's save
 * marks an entry once its template files are written, and only then.
 */
export function markWrittenToFolders(entry, fileName) {
  return { ...entry, writtenFileName: fileName };
}

/**
 * What a scan learnt of the template folders, for `isStoredEntryGone`:
 * - `folderFound`: at least one template folder exists;
 * - `complete`: every template folder is known to be absent or was listed without error;
 * - `fileNames`: the names of the files listed in them;
 * - `keys`: the match keys of the templates read from them.
 */
export function createFolderFacts() {
  return { folderFound: false, complete: true, fileNames: new Set(), keys: new Set() };
}

/** Notes one listed file (and, when it parsed with a name, that name's key). */
export function noteFileOnDisk(facts, fileName, templateName) {
  facts.fileNames.add(String(fileName).toLowerCase());
  if (templateName !== undefined && templateName !== null && templateName !== '') facts.keys.add(templateMatchKey(templateName));
}

/** True only for an entry known to have been written to the folders whose file is now gone. */
export function isStoredEntryGone(entry, facts) {
  if (!facts.folderFound || !facts.complete) return false;
  if (!entry || typeof entry !== 'object') return false;
  const fileName = entry.writtenFileName;
  if (!isSafePathPart(fileName)) return false;
  if (facts.fileNames.has(fileName.toLowerCase())) return false;
  if (entry.name !== undefined && entry.name !== null && facts.keys.has(templateMatchKey(entry.name))) return false;
  return true;
}

/**
 * Prunes the entries of `seen` (the list as the scan read it when it began) that are gone, and
 * returns the entries of `seen` that stay. Only those removals are written back, to the list as
 * it stands now, re-read first: a template saved while the scan ran is never lost.
 */
export function pruneStoredTemplates(seen, facts, storage = pageStorage()) {
  const gone = seen.filter((entry) => isStoredEntryGone(entry, facts));
  if (gone.length === 0) return seen;
  removeStoredEntries(gone, storage);
  return seen.filter((entry) => !gone.includes(entry));
}

/** Removes from the current stored list one entry equal (as JSON) to each of `entries`. */
export function removeStoredEntries(entries, storage = pageStorage()) {
  const remaining = entries.map((entry) => JSON.stringify(entry));
  const current = readStoredTemplates(storage);
  const kept = current.filter((entry) => {
    const at = remaining.indexOf(JSON.stringify(entry));
    if (at < 0) return true;
    remaining.splice(at, 1);
    return false;
  });
  if (kept.length !== current.length) writeStoredTemplates(kept, storage);
}
