// The designer's template storage: the list of templates kept in the web view's
// local storage and the template files in the working folders "Templates" and
// "Designs". Every operation reads the stored list afresh when it starts; in a
// plain browser (no host) the stored list is the only store.
import {
  createFolderFacts, markWrittenToFolders, noteFileOnDisk, pruneStoredTemplates, readStoredTemplates,
  writeStoredTemplates,
} from '../../shell/storedTemplateList.js';
import { askYesNo } from '../../shell/askYesNo.js';
import { isSafePathPart, workingFolder, WORKING_SUBFOLDERS } from '../../model/workingFolder.js';
import { parseDesignFile } from '../../model/designDocument.js';
import { fs, hasHost, invokeHost } from '../../platform/index.js';
import { isPlainObject } from '../state/designData.js';
import { faceKey, historyIndexKey, historyKey, usableDimensions, usableOrientation, usableUnit } from '../state/designerDocument.js';
import { makeSnapshot } from '../state/designHistory.js';
import {
  importedEntryFileName, importedTemplateName, isTemplateFileName, isTemplateObject, safeTemplateFileName,
  savedEntryFileName, templateDownloadFileName, templateFaceForLoad, templateFileText, templateNameKey,
  templateRecord, templateSaveName,
} from './templateRecords.js';
import { offerDownload } from '../export/offerDownload.js';

export const TEMPLATE_FOLDERS = Object.freeze([WORKING_SUBFOLDERS.templates, WORKING_SUBFOLDERS.designs]);
export const INVALID_TEMPLATE_FORMAT = 'Invalid template format';
export const DELETE_QUESTION = 'Delete this template?';
export const DELETE_FAILED_MESSAGE = 'Delete failed';

export const overwriteQuestion = (name) => `A template named "${name}" already exists.\n\nDo you want to overwrite it?`;
export const savedMessage = (name) => `Template "${name}" saved successfully! ✅`;
export const notWrittenNote = (error) => `\n\n⚠️ The template file could not be written to Documents/PLIX CARDWRIGHT: ${errorText(error)}`;
export const downloadedMessage = (fileName) => `Template JSON downloaded as "${fileName}"! ✅\n\nYou can now upload this JSON file to your website server.`;
export const keptInFileNote = (fileName, error) => `\n\nThe template is kept in its file `
  + `Documents/PLIX CARDWRIGHT/Templates/${fileName} and listed from there; the browser's template storage could not `
  + `take a copy: ${errorText(error)}`;
export const importedMessage = (name) => `Successfully imported template: "${name}"`;
export const loadedMessage = (name) => `Successfully loaded template: ${name}`;

// A save's file-writing result when there is no host to write files (a plain browser).
const NO_HOST = new Error('no working folders in a plain browser');

const defaultAlert = (text) => window.alert(text);
const errorText = (error) => (error instanceof Error ? error.message : String(error));

/** The file of a template in each working folder, "Templates" first. */
function templateFilePaths(fileName) {
  return Promise.all(TEMPLATE_FOLDERS.map((folder) => workingFolder(folder, fileName)));
}

/** True when the template file exists in either working folder; false when it cannot be told. */
async function templateFileExists(fileName) {
  if (!hasHost()) return false;
  try {
    for (const path of await templateFilePaths(fileName)) {
      if (await fs.exists(path)) return true;
    }
  } catch (error) {
    console.warn('Could not look for the template file:', error);
  }
  return false;
}

/**
 * Writes the template file into both working folders, creating them when
 * missing; when the file-system plug-in fails, the host's own save command is
 * tried. Resolves to null when written, else to the error.
 */
async function writeTemplateFiles(fileName, text) {
  let paths;
  try {
    paths = await templateFilePaths(fileName);
  } catch (error) {
    console.error('Could not write template file to disk:', error);
    return error;
  }
  try {
    for (const path of paths) {
      const folder = path.slice(0, path.length - fileName.length - 1);
      if (!(await fs.exists(folder))) await fs.mkdir(folder, { recursive: true });
    }
    for (const path of paths) await fs.writeTextFile(path, text);
    return null;
  } catch (error) {
    console.warn('Writing the template file failed, trying the host:', error);
  }
  try {
    for (const path of paths) await invokeHost('save_text_file', { path, content: text });
    return null;
  } catch (error) {
    console.warn('The host could not write the template file:', error);
    return error;
  }
}

/**
 * Puts `entry` in the stored list in place of the entry of its name (a save keeps that entry's
 * `fileName`), else at the end. The stored list is a quick copy of the template files: when it
 * cannot take the entry (the web view's storage is full), the old entry of that name is taken
 * out, since it no longer matches the file, and the error is returned; null when stored.
 */
export function storeTemplateEntry(entry, { keepFileName = true } = {}) {
  let list;
  try {
    list = readStoredTemplates();
  } catch (error) {
    return error;
  }
  const at = list.findIndex((e) => isPlainObject(e) && e.name === entry.name);
  const next = at >= 0 ? list.map((e, i) => (i === at && keepFileName ? { ...entry, fileName: e.fileName ?? entry.fileName } : i === at ? entry : e))
    : [...list, entry];
  try {
    writeStoredTemplates(next);
    return null;
  } catch (error) {
    console.warn('The stored template list cannot take the template:', error);
    if (at >= 0) {
      try {
        writeStoredTemplates(list.filter((_, i) => i !== at));
      } catch (cleanup) {
        console.warn('The stale stored template could not be taken out:', cleanup);
      }
    }
    return error;
  }
}

/** True when a stored entry of exactly this name, or its file in a working folder, exists. */
async function templateExists(name, fileName) {
  let list = [];
  try {
    list = readStoredTemplates();
  } catch (error) {
    console.warn('The stored template list cannot be read:', error);
  }
  return list.some((e) => isPlainObject(e) && e.name === name) || templateFileExists(fileName);
}

/**
 * Saves the design under the name typed in the save dialog. The template files are the record
 * and are written first; the stored list then takes a copy when it has room. The save fails only
 * when neither holds the template. Options (tests): `ask`, `alert`.
 */
export async function saveTemplate(store, { ask = askYesNo, alert = defaultAlert } = {}) {
  const state = store.getState();
  const timeMs = store.now();
  const name = templateSaveName(state.templateNameInput, timeMs);
  const record = templateRecord(state, name, new Date(timeMs));
  const fileName = safeTemplateFileName(name);
  if (await templateExists(name, fileName) && !(await ask(overwriteQuestion(name)))) return;

  const failure = hasHost() ? await writeTemplateFiles(fileName, templateFileText(record)) : NO_HOST;
  const entry = { ...record, fileName: savedEntryFileName(name, timeMs) };
  const notStored = storeTemplateEntry(failure === null ? markWrittenToFolders(entry, fileName) : entry);
  if (notStored !== null && failure !== null) {
    console.error('Save failed:', notStored);
    alert(`Save failed: ${errorText(notStored)}`);
    return;
  }
  let message = savedMessage(name);
  if (failure !== null && failure !== NO_HOST) message += notWrittenNote(failure);
  if (notStored !== null) message += keptInFileNote(fileName, notStored);
  alert(message);
  store.setState({ saveModalOpen: false, templateNameInput: '' });
  scanDesignerTemplates(store);
}

/** Offers the design as a JSON file; closes the save dialog, keeps the typed name. */
export async function downloadTemplateJson(store, { alert = defaultAlert, offer = offerDownload } = {}) {
  const state = store.getState();
  const timeMs = store.now();
  const name = templateSaveName(state.templateNameInput, timeMs);
  const fileName = templateDownloadFileName(name);
  const text = templateFileText(templateRecord(state, name, new Date(timeMs)));
  const saved = await offer(fileName, text, {
    type: 'application/json', filterName: 'JSON', extension: 'json', startIn: 'template',
  });
  if (saved === null) return;
  alert(downloadedMessage(fileName));
  store.setState({ saveModalOpen: false });
}

/**
 * Stores a chosen template file in the stored list, replacing an entry of the same name. When
 * the stored list has no room, the template is written into the working folders instead, as a
 * save writes it (asking first when a file of that name is there).
 */
export async function importTemplateFile(store, file, { ask = askYesNo, alert = defaultAlert } = {}) {
  if (!file) return;
  let value;
  let name;
  try {
    value = JSON.parse(String(await file.text()).replace(/^\uFEFF/, ''));
    if (!isTemplateObject(value)) throw new Error(INVALID_TEMPLATE_FORMAT);
    name = importedTemplateName(value, file.name);
  } catch (error) {
    console.error('Template import failed:', error);
    alert(`Invalid template file: ${errorText(error)}`);
    return;
  }
  const entry = { ...value, name, fileName: importedEntryFileName(store.now(), file.name) };
  let notStored = storeTemplateEntry(entry, { keepFileName: false });
  let note = '';
  if (notStored !== null && hasHost()) {
    const fileName = safeTemplateFileName(name);
    if (await templateFileExists(fileName) && !(await ask(overwriteQuestion(name)))) return;
    const { fileName: _entryFile, ...record } = entry;
    const failure = await writeTemplateFiles(fileName, templateFileText(record));
    if (failure === null) {
      note = keptInFileNote(fileName, notStored);
      notStored = null;
    }
  }
  if (notStored !== null) {
    console.error('Template import failed:', notStored);
    alert(`Invalid template file: ${errorText(notStored)}`);
    return;
  }
  alert(importedMessage(name) + note);
  scanDesignerTemplates(store);
}

const scanCounts = new WeakMap();

// Template files read at once during a scan: each read waits on the host, so a few under way
// together keep it busy, while the first file of a name key still wins in listing order.
const SCAN_READS_AT_ONCE = 16;

async function mapInOrder(items, limit, work) {
  const results = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const at = next;
      next += 1;
      results[at] = await work(items[at]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
  return results;
}

/** Reads the template files of both working folders into `facts` and `found` (key → template). */
async function readFolders(facts, found) {
  const files = [];
  try {
    for (const folder of TEMPLATE_FOLDERS) {
      const path = await workingFolder(folder);
      if (!(await fs.exists(path))) continue;
      facts.folderFound = true;
      for (const item of await fs.readDir(path)) {
        if (item && !item.isDirectory && isTemplateFileName(item.name)) files.push({ folder, name: item.name });
      }
    }
  } catch (error) {
    // The files listed so far are still read; nothing is pruned after an incomplete look.
    console.error('Disk template scan error:', error);
    facts.complete = false;
  }
  const contents = await mapInOrder(files, SCAN_READS_AT_ONCE, async ({ folder, name }) => {
    try {
      return parseDesignFile(await fs.readTextFile(await workingFolder(folder, name)));
    } catch {
      // An unreadable file is passed over.
      return null;
    }
  });
  files.forEach(({ name }, i) => {
    const content = contents[i];
    const hasName = content !== null && typeof content.name === 'string' && content.name !== '';
    noteFileOnDisk(facts, name, hasName ? content.name : undefined);
    if (!hasName) return;
    const key = templateNameKey(content.name);
    if (!found.has(key)) found.set(key, { ...content, fileName: name });
  });
}

/**
 * Rebuilds `localTemplates`: the template files ("Templates" before "Designs",
 * the first file of a name key winning), then the stored entries whose key has
 * no file (imports, saves whose files could not be written, entries from before
 * the folders). Only entries known to have been written whose file is gone are
 * removed from storage. A newer scan's result wins over an older one's.
 */
export async function scanDesignerTemplates(store) {
  const count = (scanCounts.get(store) ?? 0) + 1;
  scanCounts.set(store, count);
  let stored;
  try {
    stored = readStoredTemplates();
  } catch (error) {
    console.error('Template scan: the saved templates cannot be read:', error);
    return;
  }
  const facts = createFolderFacts();
  const found = new Map();
  if (hasHost()) await readFolders(facts, found);
  let kept = stored;
  try {
    kept = pruneStoredTemplates(stored, facts);
  } catch (error) {
    console.error('Template scan: the saved templates cannot be written:', error);
  }
  for (const entry of kept) {
    // Entries whose name is not text are kept in storage and left out of the list.
    if (!isPlainObject(entry) || typeof entry.name !== 'string' || entry.name === '') continue;
    const key = templateNameKey(entry.name);
    if (!found.has(key)) found.set(key, entry);
  }
  if (scanCounts.get(store) !== count) return;
  store.setState({ localTemplates: [...found.values()] });
  store.props.refreshAppTemplates?.();
}

/**
 * Puts a template in place of the design: selection cleared; size, unit and
 * orientation taken when usable; each face the template has replaced, with its
 * history restarted at one snapshot. No question, no history entry.
 */
export function loadTemplateIntoDesigner(store, template, { alert = defaultAlert } = {}) {
  const t = isPlainObject(template) ? template : {};
  const state = store.getState();
  const dimensions = usableDimensions(t.dimensions);
  const unit = usableUnit(t.unit);
  const orientation = usableOrientation(t.orientation);
  const next = { selectedIds: [] };
  if (dimensions) next.dimensions = dimensions;
  if (unit) next.unit = unit;
  if (orientation) next.orientation = orientation;
  for (const side of ['front', 'back']) {
    if (!isPlainObject(t[side])) continue;
    const face = templateFaceForLoad(t[side]);
    next[faceKey(side)] = face;
    next[historyKey(side)] = [makeSnapshot(face.elements, face, dimensions ?? state.dimensions,
      orientation ?? state.orientation)];
    next[historyIndexKey(side)] = 0;
  }
  store.setState(next);
  alert(loadedMessage(typeof t.name === 'string' ? t.name : String(t.name ?? '')));
  store.setState({ templatesBrowserOpen: false });
}

/**
 * Deletes a listed template once the user agrees: its file (a plain template
 * file name only) from both working folders, and its stored entries (of that
 * `fileName`, or of the row's name).
 */
export async function deleteBrowserTemplate(store, fileName, name, { ask = askYesNo, alert = defaultAlert } = {}) {
  if (!(await ask(DELETE_QUESTION))) return;
  if (hasHost() && isSafePathPart(fileName) && isTemplateFileName(fileName)) {
    for (const path of await templateFilePaths(fileName).catch(() => [])) {
      try {
        if (await fs.exists(path)) await fs.remove(path);
      } catch (error) {
        console.warn('Could not remove the template file:', error);
      }
    }
  }
  try {
    const list = readStoredTemplates();
    const kept = list.filter((e) => !(isPlainObject(e)
      && ((fileName !== undefined && e.fileName === fileName) || (typeof name === 'string' && e.name === name))));
    if (kept.length !== list.length) writeStoredTemplates(kept);
  } catch (error) {
    console.error('Delete failed:', error);
    alert(DELETE_FAILED_MESSAGE);
  }
  scanDesignerTemplates(store);
}
