// The working folders under the user's Documents folder, and the one rule that
// keeps names taken from records, columns and file names inside their folder.
import { paths } from '../platform/index.js';

/** The working folder's name under Documents. */
export const WORKING_FOLDER_NAME = 'PLIX CARDWRIGHT';
/** The sibling product's folder beside it: read for templates and photos, never written. */
export const SIBLING_FOLDER_NAME = 'PlixBadgeSuite';
/** The five working subfolders. */
export const WORKING_SUBFOLDERS = Object.freeze({
  data: 'Data',
  photos: 'Photos',
  generatedCards: 'Generated Cards',
  designs: 'Designs',
  templates: 'Templates',
});

/**
 * True for a name that may be joined into a path as one part: a text that is not
 * empty, "." or "..", and holds no "/" or "\". A spreadsheet named "...xlsx" has
 * the dataset name "..", which must never reach the parent folder.
 */
export function isSafePathPart(part) {
  return typeof part === 'string' && part !== '' && part !== '.' && part !== '..'
    && !part.includes('/') && !part.includes('\\');
}

/** Raised when a name that would leave its folder is about to be joined into a path. */
export class UnsafePathPartError extends Error {
  constructor(part) {
    super(`Refused to use "${String(part)}" as a folder or file name`);
    this.name = 'UnsafePathPartError';
    this.part = part;
  }
}

async function underDocuments(base, parts) {
  for (const part of parts) {
    if (!isSafePathPart(part)) throw new UnsafePathPartError(part);
  }
  const documents = await paths.documentDir();
  return paths.join(documents, base, ...parts);
}

/**
 * The working folder ("PLIX CARDWRIGHT" under Documents) joined with the given
 * parts, such as "Photos" and a dataset name. Only joins; creates nothing.
 * Rejects with `UnsafePathPartError` for a part that would leave its folder.
 */
export function workingFolder(...parts) {
  return underDocuments(WORKING_FOLDER_NAME, parts);
}

/** The sibling product's folder under Documents joined with the given parts. */
export function siblingFolder(...parts) {
  return underDocuments(SIBLING_FOLDER_NAME, parts);
}
