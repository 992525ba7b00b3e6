// The search for a card image that the bulk generator wrote for a record: directly in
// "Generated Cards", else in one of its dataset folders.
import { fs, paths } from '../platform/index.js';
import { readFileAsDataUrl } from './readFileAsDataUrl.js';
import { isSafePathPart, workingFolder, WORKING_SUBFOLDERS } from './workingFolder.js';

function isSet(value) {
  return value !== undefined && value !== null && value !== '';
}

/** "<plix_id, else recordIndex, else index>_Front.png" (or "_Back.png"). */
export function cardImageFileName(record, side, index) {
  const r = record && typeof record === 'object' ? record : {};
  let stem = index;
  if (isSet(r.plix_id)) stem = r.plix_id;
  else if (isSet(r.recordIndex)) stem = r.recordIndex;
  return `${stem}${side === 'back' ? '_Back.png' : '_Front.png'}`;
}

/** The finished card image that a record carries for a side, or null. */
export function recordCardImage(record, side) {
  const r = record && typeof record === 'object' ? record : {};
  const front = r.cardFrontImg || null;
  const back = r.cardBackImg || null;
  return side === 'back' ? back || front : front || back;
}

/**
 * The generated card image of a record's side as a data URL, or null. Any
 * failure (a missing folder, an unreadable file, a refusal) gives null.
 */
export async function loadCachedCardImage(record, side, index) {
  try {
    const fileName = cardImageFileName(record, side, index);
    if (!isSafePathPart(fileName)) return null;
    const generated = await workingFolder(WORKING_SUBFOLDERS.generatedCards);
    const direct = await paths.join(generated, fileName);
    if (await fs.exists(direct)) return await readFileAsDataUrl(direct);
    if (!(await fs.exists(generated))) return null;
    for (const entry of await fs.readDir(generated)) {
      if (!entry || !entry.isDirectory || !isSafePathPart(entry.name)) continue;
      const candidate = await paths.join(generated, entry.name, fileName);
      if (await fs.exists(candidate)) return await readFileAsDataUrl(candidate);
    }
    return null;
  } catch {
    return null;
  }
}
