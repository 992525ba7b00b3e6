// The rules of the designer's templates that need no storage: how a saved
// template is written, how names become file names and keys, and what a
// loaded template's face becomes.
import { designFileObject } from '../../model/designDocument.js';
import { cloneDesignData, isPlainObject } from '../state/designData.js';
import { backgroundWithDefaults, usableElements } from '../state/designerDocument.js';
import { templateMatchKey } from '../../shell/templateNames.js';

export { safeTemplateFileName } from '../../shell/templateNames.js';

/** The key by which the scan pairs files with stored entries: trimmed, lower case, a-z and 0-9 only. */
export const templateNameKey = templateMatchKey;

/** The name a save or download uses: the typed text trimmed, else "Template_" and the time. */
export function templateSaveName(typed, timeMs) {
  const name = String(typed ?? '').trim();
  return name !== '' ? name : `Template_${timeMs}`;
}

/**
 * The template record of the designer's design: name, timestamp (ISO, UTC, with
 * milliseconds), dimensions, unit, orientation, front, back, in this order; each
 * face's fields in file order.
 */
export function templateRecord(state, name, date) {
  return designFileObject({
    name,
    timestamp: date.toISOString(),
    dimensions: state.dimensions,
    unit: state.unit,
    orientation: state.orientation,
    front: state.frontFace,
    back: state.backFace,
  });
}

/** The text of a template file: the record as JSON indented by two spaces. */
export const templateFileText = (record) => JSON.stringify(record, null, 2);

/** The stored entry's `fileName` for a save. */
export const savedEntryFileName = (name, timeMs) => `browser_${name}_${timeMs}.plixdesign`;

/** The stored entry's `fileName` for an import of the chosen file. */
export const importedEntryFileName = (timeMs, chosenName) => `imported_${timeMs}_${chosenName}`;

/** The JSON download's name: every character but A-Z, a-z, 0-9 and "_" (hyphens too) becomes "_". */
export function templateDownloadFileName(name) {
  return `${String(name ?? '').replace(/[^A-Za-z0-9_]/g, '_')}.json`;
}

/** An imported template's name: its own when it is text that is not empty, else the file name without its last extension. */
export function importedTemplateName(template, fileName) {
  const own = isPlainObject(template) ? template.name : undefined;
  if (typeof own === 'string' && own !== '') return own;
  const file = String(fileName ?? '');
  const dot = file.lastIndexOf('.');
  return dot > 0 ? file.slice(0, dot) : file;
}

/** True for the content of an importable template file: a JSON object with a `front` or `back` object. */
export function isTemplateObject(value) {
  return isPlainObject(value) && (isPlainObject(value.front) || isPlainObject(value.back));
}

/**
 * A face as a load sets it: the element records (anything else dropped), each
 * background field at its value when it is of the right kind, else its default
 * (`bgScale` 0 counts as missing).
 */
export function templateFaceForLoad(face) {
  return { elements: cloneDesignData(usableElements(face) ?? []), ...backgroundWithDefaults(face) };
}

/** True for a working-folder file the scan reads: a name ending in ".json" or ".plixdesign", any case. */
export const isTemplateFileName = (name) => typeof name === 'string' && /\.(?:json|plixdesign)$/i.test(name);
