// The template catalogue: the saved templates of the template folders and of local storage,
// one per display name, and the design the print center receives for the selected template.
import { fs, paths } from '../platform/index.js';
import { isSafePathPart, siblingFolder, workingFolder } from '../model/workingFolder.js';
import { builtinLayoutDesign, isBuiltinLayoutId } from '../bulk/generate/builtInLayouts.js';
import { cleanTemplateName } from './templateNames.js';
import { STORED_TEMPLATES_KEY } from './storedTemplateList.js';

export { cleanTemplateName, templateMatchKey } from './templateNames.js';

// Read before "plix_browser_saved_templates", which therefore has the last word.
export const DEFAULT_STORED_TEMPLATES_KEY = 'plix_default_browser_saved_templates';

// Only these exact endings are catalogue templates (".JSON" is not).
const CATALOGUE_EXTENSION = /\.(?:json|plixdesign)$/;

/** Templates of the working folder's "Templates", then of the sibling product's, first name wins. */
async function readDiskTemplates() {
  const entries = [];
  const takenNames = new Set();
  try {
    // Without the file-system or path plug-in (a plain browser) the disk part is skipped.
    await paths.documentDir();
    const folders = [await workingFolder('Templates'), await siblingFolder('Templates')];
    for (const folder of folders) {
      if (!(await fs.exists(folder))) continue;
      for (const { name } of await fs.readDir(folder)) {
        if (!CATALOGUE_EXTENSION.test(name) || !isSafePathPart(name) || takenNames.has(name)) continue;
        takenNames.add(name);
        let parsed;
        try {
          parsed = JSON.parse(await fs.readTextFile(await paths.join(folder, name)));
        } catch {
          continue;
        }
        if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) continue;
        entries.push({ ...parsed, name: cleanTemplateName(parsed.name, name), fileName: name });
      }
    }
  } catch {
    // What was read stays.
  }
  return entries;
}

function storedList(key) {
  const text = localStorage.getItem(key);
  if (text === null) return [];
  const list = JSON.parse(text);
  if (!Array.isArray(list)) throw new TypeError(`${key} does not hold a list`);
  return list;
}

/** The disk entries merged with the two stored lists, keyed by display name. */
export function mergeSavedTemplates(diskEntries, storedLists) {
  const merged = new Map();
  for (const entry of diskEntries) merged.set(entry.name, entry);
  for (const list of storedLists) {
    for (const entry of list) {
      if (entry === null || entry === undefined) continue;
      const name = cleanTemplateName(entry.name, entry.fileName);
      merged.set(name, { ...entry, name });
    }
  }
  return [...merged.values()];
}

/**
 * Promise of the saved templates, one per display name: the template folders first, then local
 * storage, which replaces a disk template of the same display name in its place. Never fails;
 * stored lists that do not read leave the disk templates alone.
 */
export async function listSavedTemplates() {
  const diskEntries = await readDiskTemplates();
  try {
    return mergeSavedTemplates(diskEntries, [storedList(DEFAULT_STORED_TEMPLATES_KEY), storedList(STORED_TEMPLATES_KEY)]);
  } catch {
    return diskEntries;
  }
}

/**
 * The design for the print center: the current design for "current"; a built-in layout as a
 * design for its id; else the first server template whose `id` or `fileName` is the selection,
 * the first saved and then default template whose `fileName` is; else the current design.
 * `lists` holds `serverTemplates`, `savedTemplates` and `defaultTemplates`.
 */
export function resolveSelectedTemplate(selectedTemplate, design, lists = {}) {
  const current = design ?? null;
  if (selectedTemplate === 'current' || typeof selectedTemplate !== 'string' || selectedTemplate === '') return current;
  if (isBuiltinLayoutId(selectedTemplate)) return builtinLayoutDesign(selectedTemplate);
  const { serverTemplates = [], savedTemplates = [], defaultTemplates = [] } = lists;
  const matches = (field) => (template) => template?.[field] === selectedTemplate;
  return (
    serverTemplates.find((t) => matches('id')(t) || matches('fileName')(t)) ??
    savedTemplates.find(matches('fileName')) ??
    defaultTemplates.find(matches('fileName')) ??
    current
  );
}
