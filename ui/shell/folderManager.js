// The working-folder manager's work on disk: which of the five folders exist, what each holds,
// the saved templates and design files, creating and opening the folders, and deleting a saved
// template. The page (FolderManager.jsx) only shows what these give.
import { fs, opener, paths } from '../platform/index.js';
import { isSafePathPart, workingFolder } from '../model/workingFolder.js';
import { askYesNo } from './askYesNo.js';
import { safeTemplateFileName, templateMatchKey } from './templateNames.js';
import {
  createFolderFacts,
  noteFileOnDisk,
  pruneStoredTemplates,
  readStoredTemplates,
  removeStoredEntries,
} from './storedTemplateList.js';

export const WORKING_FOLDER_CARDS = Object.freeze([
  { key: 'data', name: 'Data Sheets', path: 'Documents/PLIX CARDWRIGHT/Data', desc: 'Place your Excel (.xlsx) or CSV files here for bulk processing.', unit: ' Data Files' },
  { key: 'photos', name: 'Photos', path: 'Documents/PLIX CARDWRIGHT/Photos', desc: 'Store employee/student photos here named by their ID or Name.', unit: ' Photos' },
  { key: 'cards', name: 'Generated Cards', path: 'Documents/PLIX CARDWRIGHT/Generated Cards', desc: 'All your high-quality generated ID card PNGs are saved here.', unit: ' School Folders' },
  { key: 'designs', name: 'Saved Designs', path: 'Documents/PLIX CARDWRIGHT/Designs', desc: 'Your saved card templates and design files are stored here.', unit: ' Saved Designs' },
  { key: 'templates', name: 'Templates', path: 'Documents/PLIX CARDWRIGHT/Templates', desc: 'Your custom saved templates are stored here.', unit: ' Templates' },
].map((card) => Object.freeze(card)));

export const TEMPLATES_DISPLAY_PATH = 'Documents/PLIX CARDWRIGHT/Templates';
export const DESIGNS_DISPLAY_PATH = 'Documents/PLIX CARDWRIGHT/Designs';
export const GENERATED_DISPLAY_PATH = 'Documents/PLIX CARDWRIGHT/Generated Cards';

export const EMPTY_COUNTS = Object.freeze({ data: 0, photos: 0, cards: 0, designs: 0, templates: 0 });

const DATA_FILE = /\.(?:xlsx|xls|csv)$/i;
const PHOTO_FILE = /\.(?:png|jpg|jpeg|webp|bmp)$/i;
const CARD_IMAGE = /\.(?:png|jpg|jpeg|webp)$/i;
const TEMPLATE_FILE = /\.(?:json|plixdesign)$/i;

/**
 * The full path of a display path ("Documents/..." stands for the Documents folder). Every part
 * must be a plain name: nothing that leaves its folder is joined.
 */
export async function fullPathOf(displayPath) {
  const rest = String(displayPath).replace(/^Documents(?:\/|\\)/, '');
  const parts = rest.split(/[/\\]/).filter((part) => part !== '');
  if (parts.length === 0 || !parts.every(isSafePathPart)) throw new Error(`Not a working folder: ${displayPath}`);
  return paths.join(await paths.documentDir(), ...parts);
}

/** True when all five working folders exist; false when one is missing or the disk is out of reach. */
export async function allWorkingFoldersExist() {
  try {
    for (const card of WORKING_FOLDER_CARDS) {
      if (!(await fs.exists(await fullPathOf(card.path)))) return false;
    }
    return true;
  } catch {
    return false;
  }
}

async function listIfExists(folder) {
  return (await fs.exists(folder)) ? fs.readDir(folder) : null;
}

async function countFiles(folder, pattern) {
  const listing = await listIfExists(folder);
  return listing === null ? 0 : listing.filter((entry) => entry.isFile && pattern.test(entry.name)).length;
}

async function readGeneratedFolders(folder) {
  const listing = await listIfExists(folder);
  if (listing === null) return null;
  const found = [];
  for (const entry of listing) {
    if (!entry.isDirectory || !isSafePathPart(entry.name)) continue;
    const fullPath = await paths.join(folder, entry.name);
    let count = 0;
    try {
      count = await countFiles(fullPath, CARD_IMAGE);
    } catch {
      // An unreadable folder shows no cards.
    }
    found.push({ name: entry.name, fullPath, count });
  }
  return found;
}

/** Reads one template folder into `map` (first file of a name key wins) and notes what it saw. */
async function readTemplateFolder(folderName, displayPath, source, map, facts) {
  let listing;
  try {
    const folder = await workingFolder(folderName);
    listing = await listIfExists(folder);
    if (listing === null) return;
    facts.folderFound = true;
    for (const entry of listing) {
      if (!entry.isFile || !isSafePathPart(entry.name)) continue;
      noteFileOnDisk(facts, entry.name);
      if (!TEMPLATE_FILE.test(entry.name)) continue;
      const filePath = await paths.join(folder, entry.name);
      let data = null;
      try {
        data = JSON.parse(await fs.readTextFile(filePath));
      } catch {
        data = null;
      }
      const parsedName = data && typeof data === 'object' ? data.name : undefined;
      const name = parsedName ? String(parsedName) : entry.name.replace(/\.[^.]*$/, '');
      noteFileOnDisk(facts, entry.name, name);
      const key = templateMatchKey(name);
      if (!map.has(key)) map.set(key, { fileName: entry.name, filePath, name, source, folderPath: displayPath, data });
    }
  } catch {
    // A folder whose state is unknown forbids pruning: its files may all still be there.
    facts.complete = false;
  }
}

function storedCard(entry, folderPath) {
  return {
    fileName: entry.fileName || safeTemplateFileName(entry.name),
    filePath: null,
    name: entry.name,
    source: 'Saved Storage',
    folderPath,
    data: entry,
  };
}

/**
 * Scans the working folders. Resolves to `{ counts, generatedFolders, templateEntries,
 * designEntries }`; `generatedFolders` is null when the "Generated Cards" folder does not exist
 * (the page keeps what it showed). Prunes from local storage only the entries whose template
 * files are known to be gone (`pruneStoredTemplates`).
 */
export async function scanWorkingFolders() {
  // Read before the folders: an entry saved while the scan runs is not the scan's to judge.
  let seen;
  try {
    seen = readStoredTemplates();
  } catch {
    seen = null;
  }
  await paths.documentDir();
  const counts = { ...EMPTY_COUNTS };
  let generatedFolders = null;
  try {
    counts.data = await countFiles(await workingFolder('Data'), DATA_FILE);
  } catch {
    counts.data = 0;
  }
  try {
    counts.photos = await countFiles(await workingFolder('Photos'), PHOTO_FILE);
  } catch {
    counts.photos = 0;
  }
  try {
    generatedFolders = await readGeneratedFolders(await workingFolder('Generated Cards'));
    counts.cards = generatedFolders?.length ?? 0;
  } catch {
    counts.cards = 0;
  }
  const facts = createFolderFacts();
  const templateMap = new Map();
  const designMap = new Map();
  await readTemplateFolder('Templates', TEMPLATES_DISPLAY_PATH, 'Disk Folder (Templates)', templateMap, facts);
  await readTemplateFolder('Designs', DESIGNS_DISPLAY_PATH, 'Disk Folder (Designs)', designMap, facts);
  try {
    if (seen !== null) {
      for (const entry of pruneStoredTemplates(seen, facts)) {
        if (!entry || typeof entry !== 'object' || !entry.name) continue;
        const key = templateMatchKey(entry.name);
        if (!templateMap.has(key)) templateMap.set(key, storedCard(entry, TEMPLATES_DISPLAY_PATH));
        if (!designMap.has(key)) designMap.set(key, storedCard(entry, DESIGNS_DISPLAY_PATH));
      }
    }
  } catch {
    // The stored list stays as it is.
  }
  const templateEntries = [...templateMap.values()];
  const designEntries = [...designMap.values()];
  counts.templates = templateEntries.length;
  counts.designs = designEntries.length;
  return { counts, generatedFolders, templateEntries, designEntries };
}

/**
 * The cards of "Saved Templates & Design Files": Templates then Designs, one per name key; a
 * later entry with a file replaces an earlier one without.
 */
export function combineTemplateEntries(templateEntries, designEntries) {
  const combined = new Map();
  for (const entry of [...templateEntries, ...designEntries]) {
    if (!entry?.name) continue;
    const key = templateMatchKey(entry.name);
    const earlier = combined.get(key);
    if (!earlier || (!earlier.filePath && entry.filePath)) combined.set(key, entry);
  }
  return [...combined.values()];
}

/** Creates the five folders with their parents; false (after telling the user) on an error. */
export async function setupFolderStructure() {
  try {
    for (const card of WORKING_FOLDER_CARDS) {
      const folder = await fullPathOf(card.path);
      if (!(await fs.exists(folder))) await fs.mkdir(folder, { recursive: true });
    }
    return true;
  } catch (error) {
    console.error('Folder setup error:', error);
    window.alert(`Failed to setup folders: ${String(error)}`);
    return false;
  }
}

/** Creates the folder of a display path when missing and shows it in the system's file browser. */
export async function openWorkingFolder(displayPath) {
  try {
    const folder = await fullPathOf(displayPath);
    if (!(await fs.exists(folder))) await fs.mkdir(folder, { recursive: true });
    await opener.openPath(folder);
  } catch (error) {
    console.error('Folder open error:', error);
    window.alert(`Error opening folder: ${displayPath}\n${String(error)}`);
  }
}

/**
 * Deletes a saved template after asking: its file, the file of its name in "Templates" and
 * "Designs", and its entries in local storage; then `rescan` and the confirmation. False on No.
 */
export async function deleteSavedTemplate(entry, rescan = async () => {}) {
  try {
    if (!(await askYesNo(`Are you sure you want to delete "${entry.name}"?`))) return false;
    if (entry.filePath) {
      try {
        await fs.remove(entry.filePath);
      } catch {
        // Already gone, or out of reach: the other steps still run.
      }
    }
    if (isSafePathPart(entry.fileName)) {
      try {
        for (const folderName of ['Templates', 'Designs']) {
          const file = await workingFolder(folderName, entry.fileName);
          if (await fs.exists(file)) await fs.remove(file);
        }
      } catch {
        // Ends this step only.
      }
    }
    try {
      const matching = readStoredTemplates().filter(
        (stored) => stored && (stored.name === entry.name || (entry.fileName && stored.fileName === entry.fileName)),
      );
      if (matching.length > 0) removeStoredEntries(matching);
    } catch {
      // The stored list stays as it is.
    }
    await rescan();
    window.alert(`Deleted "${entry.name}" successfully! ✅`);
    return true;
  } catch (error) {
    window.alert(`Error deleting item: ${error?.message ?? error}`);
    return false;
  }
}

/** The template "Load in Designer" hands on: the entry's data, else its file read afresh, else its name alone. */
export async function templateOfEntry(entry) {
  if (entry.data) return entry.data;
  if (entry.filePath) {
    try {
      const parsed = JSON.parse(await fs.readTextFile(entry.filePath));
      if (parsed && typeof parsed === 'object') return parsed;
    } catch (error) {
      console.warn('Could not read disk template file:', error);
    }
  }
  return { name: entry.name };
}
