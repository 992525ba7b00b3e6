// Reading a folder of finished card images, through the file system or from the web view's
// folder input, into folder print records. Each picture is held once: as the lasting address
// the desktop host gives a file (the bytes stay on disk until the web view shows them), else as
// a blob: address (far lighter than base64 text, and copied cheaply into the print document).
// A few files are read at a time so that the page stays responsive.
import { fs, paths, PlatformUnavailableError } from '../platform/index.js';
import { mapWithLimit } from '../bulk/import/mapWithLimit.js';
import { workingFolder, WORKING_SUBFOLDERS } from '../model/workingFolder.js';
import { blobAsDataUrl, bytesToBase64 } from '../model/readFileAsDataUrl.js';
import { buildFolderRecords, folderLabelOf, isCardImageName, oneSidedCardCount } from './folderRecords.js';

/** Card images read at the same time. */
export const CARD_IMAGE_READS_IN_FLIGHT = 6;
/** The label of a folder chosen in the web view's folder input that names no folder. */
export const CUSTOM_FOLDER_LABEL = 'Custom Selected Folder';

/** A folder load that stops with a message to the user; the source stays as it was. */
export class FolderLoadError extends Error {
  constructor(message) {
    super(message);
    this.name = 'FolderLoadError';
  }
}

/** The picture type of the bytes' own signature: PNG, JPEG or WebP; null for anything else. */
export function sniffImageType(bytes) {
  const b = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes ?? []);
  const starts = (values, at = 0) => values.every((value, i) => b[at + i] === value);
  if (starts([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png';
  if (starts([0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (starts([0x52, 0x49, 0x46, 0x46]) && starts([0x57, 0x45, 0x42, 0x50], 8)) return 'image/webp';
  return null;
}

function canMakeBlobUrls() {
  return typeof URL !== 'undefined' && typeof URL.createObjectURL === 'function' && typeof Blob !== 'undefined';
}

/** An address for a picture's bytes: a blob: address where the page makes them, else a data URL. */
export function pictureUrl(bytesOrBlob, type) {
  if (canMakeBlobUrls()) {
    const blob = bytesOrBlob instanceof Blob ? bytesOrBlob : new Blob([bytesOrBlob], { type });
    return URL.createObjectURL(blob);
  }
  return `data:${type};base64,${bytesToBase64(bytesOrBlob)}`;
}

/** Lets go of the blob: addresses among the given records' pictures. */
export function releaseFolderPictures(records) {
  if (!Array.isArray(records) || !canMakeBlobUrls() || typeof URL.revokeObjectURL !== 'function') return;
  for (const record of records) {
    for (const url of new Set([record.cardFrontImg, record.cardBackImg])) {
      if (typeof url === 'string' && url.startsWith('blob:')) URL.revokeObjectURL(url);
    }
  }
}

class NotAPictureError extends Error {
  constructor(name) {
    super(`${name} is not a PNG, JPEG or WebP picture`);
    this.name = 'NotAPictureError';
  }
}

/** The Generated Cards working folder. */
export function generatedCardsFolder() {
  return workingFolder(WORKING_SUBFOLDERS.generatedCards);
}

/** The names of the dataset folders in Generated Cards, in listing order; empty on any failure. */
export async function scanGeneratedFolders() {
  try {
    const folder = await generatedCardsFolder();
    if (!(await fs.exists(folder))) return [];
    const entries = await fs.readDir(folder);
    return entries.filter((entry) => entry && entry.isDirectory).map((entry) => entry.name);
  } catch (error) {
    console.warn('Could not scan school folders:', error);
    return [];
  }
}

async function readAll(items, readOne, onProgress) {
  const images = new Array(items.length);
  let done = 0;
  await mapWithLimit(items, CARD_IMAGE_READS_IN_FLIGHT, async (item, index) => {
    try {
      images[index] = await readOne(item);
    } catch (error) {
      console.warn('Could not read file:', error);
    } finally {
      done += 1;
      onProgress?.(done, items.length);
    }
  });
  return images.filter(Boolean);
}

function folderResult(images, total, label) {
  return {
    records: buildFolderRecords(images),
    label,
    total,
    unreadable: total - images.length,
    oneSided: oneSidedCardCount(images),
  };
}

/**
 * The messages a finished folder load gives the user, each once: no image readable, some
 * left out, cards with only one side.
 */
export function folderLoadNotices({ total, unreadable, oneSided }) {
  if (total > 0 && unreadable >= total) return ['No card image in this folder could be read!'];
  const notices = [];
  if (unreadable > 0) notices.push(`${unreadable} of ${total} card images could not be read and are left out.`);
  if (oneSided > 0) notices.push(`${oneSided} cards in this folder have only one side; it is printed on both.`);
  return notices;
}

/**
 * Reads the card images directly inside the folder at `path` (never in its subfolders), in
 * listing order. Resolves to `{ records, label, total, unreadable, oneSided }`; rejects with
 * `FolderLoadError` carrying the message for a missing folder, a folder without card images
 * or a failed listing. `onProgress(done, total)` follows the reading.
 */
export async function readCardImageFolder(path, { onProgress } = {}) {
  let files;
  try {
    if (!(await fs.exists(path))) throw new FolderLoadError(`Selected folder does not exist: ${path}`);
    const entries = await fs.readDir(path);
    files = entries.filter((entry) => entry && entry.isFile && isCardImageName(entry.name));
  } catch (error) {
    if (error instanceof FolderLoadError) throw error;
    throw new FolderLoadError(`Error reading folder: ${error?.message ?? String(error)}`);
  }
  if (files.length === 0) throw new FolderLoadError('No card images (.png, .jpg) found in this folder!');
  const images = await readAll(files, async (entry) => {
    const file = await paths.join(path, entry.name);
    // The desktop host gives each card image a lasting address: the page keeps a few bytes per
    // card instead of the whole folder's pictures, and the web view reads only those it shows.
    const byAddress = await fs.pictureAddress(file).catch((error) => {
      if (error instanceof PlatformUnavailableError) return null;
      throw error;
    });
    if (byAddress) {
      if (!byAddress.type) throw new NotAPictureError(file);
      return { name: entry.name, url: byAddress.address };
    }
    const data = await fs.readFile(file);
    const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
    const type = sniffImageType(bytes);
    if (!type) throw new NotAPictureError(file);
    return { name: entry.name, url: pictureUrl(bytes, type) };
  }, onProgress);
  return folderResult(images, files.length, folderLabelOf(path));
}

/**
 * Reads the card images of a selection of the web view's folder input (the chosen folder and
 * everything beneath it), kept in selection order. Resolves like `readCardImageFolder`, with
 * the chosen folder's name as label ("Custom Selected Folder" when the web view gives no
 * relative paths); rejects with `FolderLoadError` when the selection holds no card image.
 */
export async function readCardImageFiles(fileList, { onProgress } = {}) {
  const files = Array.from(fileList ?? []).filter((file) => file && isCardImageName(file.name));
  if (files.length === 0) throw new FolderLoadError('No card images (.png, .jpg) found in selected folder!');
  const relative = files.map((file) => file.webkitRelativePath).find((text) => typeof text === 'string' && text !== '');
  const label = relative ? relative.split('/')[0] : CUSTOM_FOLDER_LABEL;
  const images = await readAll(files, async (file) => {
    const head = new Uint8Array(await file.slice(0, 12).arrayBuffer());
    const type = sniffImageType(head);
    if (!type) throw new NotAPictureError(file.name);
    const picture = file.type === type ? file : new Blob([file], { type });
    return { name: file.name, url: canMakeBlobUrls() ? pictureUrl(picture, type) : await blobAsDataUrl(picture) };
  }, onProgress);
  return folderResult(images, files.length, label);
}

