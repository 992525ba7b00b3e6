// "📥 Import Template" of the generator: a template file chosen on disk is stored with the
// templates kept in web storage and selected for generation at once.
import { parseDesignFile } from '../../model/designDocument.js';
import { readStoredTemplates, writeStoredTemplates } from '../../shell/storedTemplateList.js';

export const INVALID_TEMPLATE_MESSAGE = 'Invalid template format';
export const IMPORT_FAILED_PREFIX = 'Failed to import template: ';

/** The file name without its last extension. */
function baseName(fileName) {
  const name = String(fileName ?? '');
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

/** The parse error of a text that is not JSON, or null when it is JSON. */
function jsonError(text) {
  try {
    JSON.parse(text.replace(/^\uFEFF/, ''));
    return null;
  } catch (error) {
    return error;
  }
}

/** The template a file holds: a JSON object with a `front` or a `back`; throws otherwise. */
function readTemplate(text) {
  const template = parseDesignFile(text);
  if (template === null) throw jsonError(text) ?? new Error(INVALID_TEMPLATE_MESSAGE);
  if (template.front == null && template.back == null) throw new Error(INVALID_TEMPLATE_MESSAGE);
  return template;
}

/**
 * Imports the chosen file. The record is the template with its `name` (else the file's base
 * name) and the `fileName` "imported_<ms>_<file name>"; it is appended to the stored list even
 * when a template of that name is there, the root's list is rescanned and the record selected.
 * A file that is no template, or a stored list that cannot be read or written, gives the alert
 * "Failed to import template: <message>" and leaves the selection as it was: a template that
 * was not stored would not be found once selected. Never throws.
 *
 * `services`: `setSelectedTemplate`, `refreshTemplates` (optional), and `storage`, `now`,
 * `alert`, which default to the page's own.
 */
export async function importGenerationTemplate(file, services) {
  if (!file) return false;
  const {
    setSelectedTemplate, refreshTemplates, storage = globalThis.localStorage, now = Date.now,
    alert = (text) => window.alert(text),
  } = services;
  let record;
  try {
    const template = readTemplate(await file.text());
    const name = typeof template.name === 'string' && template.name !== '' ? template.name : baseName(file.name);
    record = { ...template, name, fileName: `imported_${now()}_${file.name}` };
  } catch (error) {
    alert(`${IMPORT_FAILED_PREFIX}${error?.message ?? error}`);
    return false;
  }

  try {
    writeStoredTemplates([...readStoredTemplates(storage), record], storage);
  } catch (error) {
    console.error('Auto-saving imported template failed', error);
    alert(`${IMPORT_FAILED_PREFIX}${error?.message ?? error}`);
    return false;
  }

  try {
    await refreshTemplates?.();
  } catch (error) {
    console.error('Template scan failed:', error);
  }
  setSelectedTemplate(record.fileName);
  alert(`Template "${record.name}" loaded successfully! ✅`);
  return true;
}
