// A folder of finished card images as print records: which files count as card images, how
// the front and back of one card find each other by name, and the order the cards print in.

const CARD_IMAGE_EXTENSION = /\.(png|jpe?g|webp)$/i;
const FRONT_SUFFIX = /_front$/i;
const BACK_SUFFIX = /_back$/i;
/** True for a file name ending in .png, .jpg, .jpeg or .webp, in any letter case. */
export function isCardImageName(name) {
  return typeof name === 'string' && CARD_IMAGE_EXTENSION.test(name);
}

/**
 * The side and the card id of a card image's file name: back when the name contains "_back"
 * anywhere, else front; the id is the name without its image extension, and without a
 * trailing "_front" (when the name contains "_front") or else a trailing "_back".
 */
export function cardImageSide(name) {
  const text = String(name ?? '');
  const lower = text.toLowerCase();
  const side = lower.includes('_back') ? 'back' : 'front';
  let id = text.replace(CARD_IMAGE_EXTENSION, '');
  if (lower.includes('_front')) id = id.replace(FRONT_SUFFIX, '');
  else if (lower.includes('_back')) id = id.replace(BACK_SUFFIX, '');
  return { side, id };
}

const DIGIT_RUNS = /(\d+)/;

function compareText(a, b) {
  if (a === b) return 0;
  return a < b ? -1 : 1;
}

/** Compares two runs of digits by the number they write; equal numbers, the shorter first. */
function compareDigits(a, b) {
  const x = a.replace(/^0+(?=\d)/, '');
  const y = b.replace(/^0+(?=\d)/, '');
  return x.length - y.length || compareText(x, y) || a.length - b.length;
}

/**
 * The order cards print in: by their ids' text, runs of digits compared as the numbers they
 * write ("rec_students_2" before "rec_students_10"), the rest character by character, the
 * same on every system whatever order the folder listing gives.
 */
export function compareCardIds(a, b) {
  const x = String(a).split(DIGIT_RUNS);
  const y = String(b).split(DIGIT_RUNS);
  for (let i = 0; i < Math.min(x.length, y.length); i += 1) {
    // Odd places hold the runs of digits.
    const order = i % 2 === 1 ? compareDigits(x[i], y[i]) : compareText(x[i], y[i]);
    if (order !== 0) return order;
  }
  return x.length - y.length || compareText(String(a), String(b));
}

/**
 * The folder's print records from its images, each `{ name, url }` (`dataUrl` is read too),
 * listed in any order. One record per card id: `plix_id` and `name` the id, `recordIndex` its
 * place, `cardFrontImg` the front image when there is one, `cardBackImg` the back image, else
 * the front image. A later image of the same id and side replaces the earlier one. The cards
 * come in the order of `compareCardIds`: the order in which the generator numbered them.
 */
export function buildFolderRecords(images) {
  const groups = new Map();
  for (const image of Array.isArray(images) ? images : []) {
    if (!image || typeof image.name !== 'string') continue;
    const picture = image.url ?? image.dataUrl;
    if (typeof picture !== 'string' || picture === '') continue;
    const { side, id } = cardImageSide(image.name);
    if (!groups.has(id)) groups.set(id, { id, front: undefined, back: undefined });
    groups.get(id)[side] = picture;
  }
  const ordered = [...groups.values()].sort((a, b) => compareCardIds(a.id, b.id));
  return ordered.map((group, recordIndex) => {
    const record = { plix_id: group.id, recordIndex, name: group.id };
    if (group.front !== undefined) record.cardFrontImg = group.front;
    record.cardBackImg = group.back ?? group.front;
    return record;
  });
}

/**
 * How many cards of a folder's images (`{ name }`, as given to `buildFolderRecords`) the user
 * is told have only one side: none when every card is a lone front image (a folder of single
 * pictures), else the cards lacking a front or a back image of their own.
 */
export function oneSidedCardCount(images) {
  const sides = new Map();
  for (const image of Array.isArray(images) ? images : []) {
    if (!image || typeof image.name !== 'string') continue;
    const { side, id } = cardImageSide(image.name);
    if (!sides.has(id)) sides.set(id, new Set());
    sides.get(id).add(side);
  }
  const oneSided = [...sides.values()].filter((set) => set.size === 1);
  const backOnly = oneSided.some((set) => set.has('back'));
  if (oneSided.length === 0 || (oneSided.length === sides.size && !backOnly)) return 0;
  return oneSided.length;
}

/** The last part of a folder path: the text behind its last "/" or "\". */
export function folderLabelOf(path) {
  const text = String(path ?? '').replace(/[\\/]+$/, '');
  return text.slice(Math.max(text.lastIndexOf('/'), text.lastIndexOf('\\')) + 1);
}

/**
 * The dataset folder the folder selector shows for a label: the first one equal to the
 * label's last path part, "\" read as "/"; empty (the session entry) when none is.
 */
export function selectedDatasetFolder(label, datasetFolders) {
  const text = String(label ?? '').replaceAll('\\', '/').replace(/\/+$/, '');
  const last = text.slice(text.lastIndexOf('/') + 1);
  if (last === '') return '';
  return (Array.isArray(datasetFolders) ? datasetFolders : []).find((name) => name === last) ?? '';
}
