// Records prepared for printing: each active record copied with its id, position and photos,
// then repeated by the applied number of copies, the copies of a record side by side.
import { isPlainDesign } from '../model/isPlainDesign.js';

/**
 * The photo elements of a design: those of type "photo" on its front and then on its back, in
 * list order. A design of the older form (top-level `elements`, no `front`) uses those as its front.
 */
export function photoElementsOf(design) {
  if (!isPlainDesign(design)) return [];
  const face = (side) => (design[side] && typeof design[side] === 'object' && Array.isArray(design[side].elements)
    ? design[side].elements : []);
  const front = design.front === undefined && Array.isArray(design.elements) ? design.elements : face('front');
  return [...front, ...face('back')].filter((el) => el && typeof el === 'object' && el.type === 'photo');
}

/** True for a record printed from its own card images (a folder record). */
export function hasCardImages(record) {
  return !!(record && (record.cardFrontImg || record.cardBackImg));
}

function hasPlixId(record) {
  return record.plix_id !== undefined && record.plix_id !== null && record.plix_id !== '';
}

/**
 * Each active record copied, in order, with `plix_id` (else "rec_fallback_" and its position),
 * `recordIndex` and `photoData`: one lookup per photo element under the element's `id`, then the
 * main photo under "main", one after the other; records with card images get an empty map and no
 * lookup. Answers null when `isStale()` turns true during the run.
 */
export async function preparePrintRecords(records, design, findRecordPhoto, isStale = () => false) {
  const list = Array.isArray(records) ? records : [];
  const photoElements = photoElementsOf(design);
  const prepared = [];
  for (let position = 0; position < list.length; position += 1) {
    const source = list[position] && typeof list[position] === 'object' ? list[position] : {};
    const record = {
      ...source,
      plix_id: hasPlixId(source) ? source.plix_id : `rec_fallback_${position}`,
      recordIndex: position,
    };
    const photoData = {};
    if (!hasCardImages(record)) {
      for (const element of photoElements) {
        photoData[element.id] = (await findRecordPhoto(record, element.id)) ?? null;
        if (isStale()) return null;
      }
      photoData.main = (await findRecordPhoto(record)) ?? null;
      if (isStale()) return null;
    }
    record.photoData = photoData;
    prepared.push(record);
  }
  return isStale() ? null : prepared;
}

/** The prepared records repeated by `copies` (at least one), each with its `copyIndex`; copies share the record's photo map. */
export function withCopies(prepared, copies) {
  const count = Math.max(1, Math.floor(Number(copies)) || 1);
  const out = [];
  for (const record of prepared) {
    for (let copyIndex = 0; copyIndex < count; copyIndex += 1) out.push({ ...record, copyIndex });
  }
  return out;
}

/**
 * The print records of the active records: prepared once per record and expanded by the applied
 * copies. `findRecordPhoto(record, elementId?)` answers a photo or null and never fails. Answers
 * null for a run that `isStale()` says was overtaken.
 */
export async function expandPrintRecords(records, design, copies, findRecordPhoto, isStale = () => false) {
  const prepared = await preparePrintRecords(records, design, findRecordPhoto, isStale);
  return prepared ? withCopies(prepared, copies) : null;
}
