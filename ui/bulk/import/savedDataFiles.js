// The spreadsheets kept in the "Data" working folder: the copy of every dropped spreadsheet,
// the list the page offers for reloading, and the photos processed for a reloaded one.
import { fs } from '../../platform/index.js';
import { imageMimeType } from '../../model/readFileAsDataUrl.js';
import { isSafePathPart, workingFolder, WORKING_SUBFOLDERS } from '../../model/workingFolder.js';
import { isSavedDataFileName, sanitizeBaseName } from './spreadsheetFiles.js';
import { PHOTO_STATUS } from './photoImport.js';
import { mapWithLimit } from './mapWithLimit.js';
import { newPhotoId } from './photoId.js';
import { photoWorkerCount, photoWorkerPool } from './photoWorkerPool.js';

const SAVED_PHOTO_FILE = /\.(png|jpe?g|webp)$/i;
const LAST_EXTENSION = /\.[^./]+$/;

export class SavedFileMissingError extends Error {
  constructor(path) {
    super(`File not found: ${path}`);
    this.name = 'SavedFileMissingError';
    this.path = path;
  }
}

// Copies a dropped spreadsheet into "Data" under its own name, replacing a file of that
// name. Resolves to the written path, or null when the copy failed (the import goes on).
export async function copySpreadsheetToDataFolder(fileName, readBytes) {
  let bytes;
  let path;
  try {
    const folder = await workingFolder(WORKING_SUBFOLDERS.data);
    if (!(await fs.exists(folder))) {
      await fs.mkdir(folder, { recursive: true });
      console.log('Excel Save: Created folder:', folder);
    }
    path = await workingFolder(WORKING_SUBFOLDERS.data, fileName);
    bytes = await readBytes();
  } catch (error) {
    console.error('Excel Save: FAILED —', error?.message ?? error);
    return null;
  }
  try {
    await fs.writeFile(path, bytes);
  } catch (error) {
    console.error('Excel Save: Write failed —', error?.message ?? error);
    return null;
  }
  console.log('Excel Save: Saved →', path);
  return path;
}

// The names of the spreadsheets directly inside "Data", in the order of the listing.
export async function listSavedDataFiles() {
  const folder = await workingFolder(WORKING_SUBFOLDERS.data);
  if (!(await fs.exists(folder))) return [];
  const entries = await fs.readDir(folder);
  return entries.filter((entry) => entry.isFile && isSavedDataFileName(entry.name)).map((entry) => entry.name);
}

// The bytes of a saved spreadsheet; rejects with SavedFileMissingError when it is gone.
export async function readSavedDataFile(fileName) {
  const path = await workingFolder(WORKING_SUBFOLDERS.data, fileName);
  if (!(await fs.exists(path))) throw new SavedFileMissingError(path);
  const data = await fs.readFile(path);
  return data instanceof Uint8Array ? data : new Uint8Array(data);
}

// The folder a reload takes its photos from, as parts under the working folder: the
// dataset's subfolder of "Photos", else "Photos" itself, else none.
async function savedPhotoFolderParts(fileName) {
  const sheetBase = sanitizeBaseName(fileName);
  if (isSafePathPart(sheetBase)) {
    const own = [WORKING_SUBFOLDERS.photos, sheetBase];
    if (await fs.exists(await workingFolder(...own))) return own;
  }
  const photos = [WORKING_SUBFOLDERS.photos];
  return (await fs.exists(await workingFolder(...photos))) ? photos : null;
}

// The photos saved for a spreadsheet as gallery entries, in the order of the listing. Each is
// held as its path and a small thumbnail made in the photo workers; whoever needs the full
// picture reads the file. Null when there is no folder or no photo in it.
export async function readSavedPhotos(fileName, { pool = photoWorkerPool() } = {}) {
  const folderParts = await savedPhotoFolderParts(fileName);
  if (!folderParts) return null;
  const names = (await fs.readDir(await workingFolder(...folderParts)))
    .filter((entry) => entry.isFile && SAVED_PHOTO_FILE.test(entry.name))
    .map((entry) => entry.name);
  if (names.length === 0) return null;
  const photos = new Array(names.length);
  await mapWithLimit(names, Math.max(2, photoWorkerCount() * 2), async (name, position) => {
    const path = await workingFolder(...folderParts, name);
    photos[position] = {
      id: newPhotoId(),
      name,
      preview: null,
      thumbnail: await savedThumbnail(path, pool),
      original: null,
      status: PHOTO_STATUS.diskLoaded,
      idMatched: name.replace(LAST_EXTENSION, '').trim(),
      savedPath: path,
    };
  });
  return photos;
}

// The gallery's thumbnail of a saved photo, or null when the file cannot be read as a picture
// here (the photo is still listed and found by its path).
async function savedThumbnail(path, pool) {
  try {
    const bytes = await fs.readFile(path);
    const { thumbnail } = await pool.thumbnail(new Blob([bytes], { type: imageMimeType(path, true) }));
    return URL.createObjectURL(thumbnail);
  } catch (error) {
    console.warn('Photo reload: no thumbnail for', path, error?.message ?? error);
    return null;
  }
}
