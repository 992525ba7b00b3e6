// findRecordPhoto: the picture of one record, searched among its own values, the
// imported photos and the photo folders. Two variants share the rule: the print
// center's (no cache, a folder source, a wider net of names) and the bulk
// generator's (answers kept until the next generation run).
import { fs, paths } from '../platform/index.js';
import { datasetNameOf } from './datasetName.js';
import { readFileAsDataUrl } from './readFileAsDataUrl.js';
import { isSafePathPart, siblingFolder, workingFolder, WORKING_SUBFOLDERS } from './workingFolder.js';

export const PRINT_VARIANT = 'print';
export const GENERATOR_VARIANT = 'generator';

/** Record keys that commonly hold a photo, in the order they are tried. */
export const PHOTO_KEYS = Object.freeze(['photo', 'image', 'picture', 'plix_photo', 'photoUrl', 'preview', 'savedPath']);
/** Further keys the print variant tries. */
export const PRINT_PHOTO_KEYS = Object.freeze(['Photo', 'Image', 'Picture', 'PHOTO', 'IMAGE']);

const IMAGE_EXTENSION_RUN = /(\.(jpg|jpeg|png|webp|bmp|gif))+$/i;
const ANY_EXTENSION = /\.[^/.]+$/;

/**
 * The base of a name: lower-cased, every trailing run of image extensions
 * removed, then one further extension, surrounding white space removed.
 * "STU-101.JPG" → "stu-101"; "101.0" → "101".
 */
export function nameBase(text) {
  return String(text ?? '').trim().toLowerCase()
    .replace(IMAGE_EXTENSION_RUN, '')
    .replace(ANY_EXTENSION, '')
    .trim();
}

/** A base without a trailing "." and zeros (a number read with a decimal point). */
export function bareBase(base) {
  return String(base ?? '').replace(/\.0+$/, '');
}

/** The last part of a path, after the last "/" or "\". */
export function lastPathPart(text) {
  const value = String(text ?? '');
  return value.slice(Math.max(value.lastIndexOf('/'), value.lastIndexOf('\\')) + 1);
}

function isTextLike(value) {
  return typeof value === 'string' || typeof value === 'number' || typeof value === 'bigint';
}

/**
 * The candidate texts of a record, in the order they are tried: the element's
 * mapped column (else every photo-like mapping), the photo keys, then every
 * value of the record. Trimmed, empty and repeated texts left out.
 */
export function photoCandidates(record, elementId, fieldMap, variant = GENERATOR_VARIANT) {
  const candidates = [];
  const add = (value) => {
    if (!isTextLike(value)) return;
    const text = String(value).trim();
    if (text !== '' && !candidates.includes(text)) candidates.push(text);
  };
  const map = fieldMap && typeof fieldMap === 'object' ? fieldMap : {};
  const has = (key) => Object.prototype.hasOwnProperty.call(map, key);
  if (elementId !== undefined && elementId !== null && elementId !== '' && has(elementId)) {
    const value = record[map[elementId]];
    if (value !== undefined && value !== null) add(value);
  } else {
    for (const [fieldId, column] of Object.entries(map)) {
      if (fieldId === 'photo' || fieldId.includes('photo') || fieldId.includes('image')) add(record[column]);
    }
  }
  const keys = variant === PRINT_VARIANT ? [...PHOTO_KEYS, ...PRINT_PHOTO_KEYS] : PHOTO_KEYS;
  for (const key of keys) add(record[key]);
  for (const value of Object.values(record)) add(value);
  return candidates;
}

function isAddress(candidate, variant) {
  return candidate.startsWith('data:image/') || candidate.startsWith('http://') || candidate.startsWith('https://')
    || (variant === PRINT_VARIANT && candidate.startsWith('blob:'));
}

/** The first imported photo that matches the candidate, or null. */
export function matchImportedPhoto(candidate, photos, variant = GENERATOR_VARIANT) {
  if (!Array.isArray(photos)) return null;
  const key = candidate.toLowerCase();
  const base = nameBase(variant === PRINT_VARIANT ? lastPathPart(candidate) : candidate);
  const bare = bareBase(base);
  const wanted = [key, base].filter((text) => text !== '');
  for (const photo of photos) {
    if (!photo || typeof photo !== 'object') continue;
    if (photo.preview === candidate || photo.name === candidate) return photo;
    const names = [photo.name, photo.idMatched].filter(isTextLike).map(String);
    const own = names.flatMap((name) => [name.trim().toLowerCase(), nameBase(name)]).filter((text) => text !== '');
    if (own.some((text) => wanted.includes(text))) return photo;
    if (variant === PRINT_VARIANT && bare !== '' && names.some((name) => nameBase(name) === bare)) return photo;
  }
  return null;
}

/**
 * `match(candidate)`: the answer of `matchImportedPhoto(candidate, photos, variant)`, from
 * tables made once. A generator run asks for every record with each of its values: searched
 * photo by photo, a thousand records with a thousand photos took millions of name comparisons.
 */
export function importedPhotoIndex(photos, variant = GENERATOR_VARIANT) {
  const exact = new Map();
  const own = new Map();
  const byBase = new Map();
  const first = (map, text, at) => {
    if (!map.has(text)) map.set(text, at);
  };
  const list = Array.isArray(photos) ? photos : [];
  list.forEach((photo, at) => {
    if (!photo || typeof photo !== 'object') return;
    if (typeof photo.preview === 'string') first(exact, photo.preview, at);
    if (typeof photo.name === 'string') first(exact, photo.name, at);
    const names = [photo.name, photo.idMatched].filter(isTextLike).map(String);
    for (const name of names) {
      for (const text of [name.trim().toLowerCase(), nameBase(name)]) if (text !== '') first(own, text, at);
      first(byBase, nameBase(name), at);
    }
  });
  return {
    match(candidate) {
      const key = candidate.toLowerCase();
      const base = nameBase(variant === PRINT_VARIANT ? lastPathPart(candidate) : candidate);
      const bare = bareBase(base);
      const found = [exact.get(candidate)];
      for (const text of [key, base]) if (text !== '') found.push(own.get(text));
      if (variant === PRINT_VARIANT && bare !== '') found.push(byBase.get(bare));
      const at = Math.min(...found.filter((one) => one !== undefined));
      return Number.isFinite(at) ? list[at] : null;
    },
  };
}

/**
 * The picture of an imported photo as the renderers take it: its `preview` while the page
 * holds it (a data URL, or an object URL of this window), else the data URL of its saved
 * file. Photos saved to disk are held by their path only, so that thousands of them fit in
 * memory. Null when neither gives a picture.
 */
export async function photoPicture(photo) {
  if (!photo || typeof photo !== 'object') return null;
  if (typeof photo.preview === 'string' && photo.preview !== '') return photo.preview;
  if (typeof photo.savedPath !== 'string' || photo.savedPath === '') return null;
  if (!(await optional(fs.exists(photo.savedPath)))) return null;
  return optional(readFileAsDataUrl(photo.savedPath, true));
}

/** The file names tried in each photo folder for a candidate; names that would leave the folder are left out. */
export function photoFileNames(candidate, variant = GENERATOR_VARIANT) {
  const base = nameBase(variant === PRINT_VARIANT ? lastPathPart(candidate) : candidate);
  const bare = bareBase(base);
  const names = variant === PRINT_VARIANT
    ? [lastPathPart(candidate), candidate, ...['.jpg', '.jpeg', '.png', '.webp'].map((ext) => base + ext)]
    : [candidate, ...['.jpg', '.jpeg', '.png', '.webp'].map((ext) => candidate + ext)];
  names.push(...['.jpg', '.jpeg', '.png'].map((ext) => bare + ext));
  return [...new Set(names)].filter((name) => isSafePathPart(name) && !/^\.[^.]*$/.test(name));
}

async function optional(promise) {
  try {
    return await promise;
  } catch {
    return null;
  }
}

/** The photo folders searched for a record, in order (whether they exist is tested later). */
export async function photoFolders(record, variant = GENERATOR_VARIANT, folderSource = '') {
  const folders = [];
  const photos = WORKING_SUBFOLDERS.photos;
  const dataset = datasetNameOf(record);
  if (variant === PRINT_VARIANT && typeof folderSource === 'string' && folderSource !== '') {
    folders.push(folderSource);
    folders.push(await optional(paths.join(folderSource, 'Photos')));
    folders.push(await optional(paths.join(folderSource, 'photos')));
    const last = lastPathPart(folderSource.replace(/[\\/]+$/, ''));
    folders.push(await optional(workingFolder(photos, last)));
    const withoutData = last.replace(/[-_]data$/i, '');
    if (withoutData !== last) folders.push(await optional(workingFolder(photos, withoutData)));
  }
  if (dataset !== '') folders.push(await optional(workingFolder(photos, dataset)));
  folders.push(await optional(workingFolder(photos)));
  folders.push(await optional(siblingFolder(photos)));
  return folders.filter((folder) => typeof folder === 'string' && folder !== '');
}

/**
 * Creates `findRecordPhoto(record, elementId)` for one context: `variant`
 * ("print" or "generator"), `photos` (the imported `PhotoAsset`s), `fieldMap`
 * and, for the print variant, `folderSource` (a folder path or name; empty when
 * none). It answers a data URL or an address, or null; it never rejects. The
 * generator variant keeps its answers, nothing included, until `clearCache()`.
 */
export function createFindRecordPhoto({
  variant = GENERATOR_VARIANT, photos = [], fieldMap = {}, folderSource = '',
} = {}) {
  const cache = new Map();
  let index = null;

  async function search(record, elementId) {
    const candidates = photoCandidates(record, elementId, fieldMap, variant);
    if (candidates.length === 0) return null;
    let folders = null; // the existing photo folders, listed once per lookup
    const existingFolders = async () => {
      if (folders) return folders;
      const all = await photoFolders(record, variant, folderSource);
      folders = [];
      for (const folder of all) {
        if (!folders.includes(folder) && await optional(fs.exists(folder))) folders.push(folder);
      }
      return folders;
    };
    for (const candidate of candidates) {
      if (isAddress(candidate, variant)) return candidate;
      if (candidate.includes('/') || candidate.includes('\\')) {
        if (await optional(fs.exists(candidate))) {
          const data = await optional(readFileAsDataUrl(candidate, true));
          if (data) return data;
        }
      }
      index ??= importedPhotoIndex(photos, variant);
      const photo = index.match(candidate);
      const picture = await photoPicture(photo);
      if (picture) return picture;
      const names = photoFileNames(candidate, variant);
      if (names.length === 0) continue;
      for (const folder of await existingFolders()) {
        for (const name of names) {
          const file = await optional(paths.join(folder, name));
          if (file && await optional(fs.exists(file))) {
            const data = await optional(readFileAsDataUrl(file, true));
            if (data) return data;
          }
        }
      }
    }
    return null;
  }

  async function findRecordPhoto(record, elementId) {
    if (!record || typeof record !== 'object') return null;
    const hasElement = elementId !== undefined && elementId !== null && elementId !== '';
    const cacheable = variant === GENERATOR_VARIANT && record.plix_id !== undefined && record.plix_id !== null;
    if (!cacheable) return optional(search(record, hasElement ? elementId : undefined));
    const key = `${record.plix_id}_${hasElement ? elementId : 'all'}`;
    if (!cache.has(key)) cache.set(key, optional(search(record, hasElement ? elementId : undefined)));
    return cache.get(key);
  }

  findRecordPhoto.clearCache = () => cache.clear();
  return findRecordPhoto;
}
