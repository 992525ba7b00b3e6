// A folder of finished card images as print records: which files count as card images, how
// the front and back of one card find each other by name, and the order the cards print in.

const CARD_IMAGE_EXTENSION = /\.(png|jpe?g|webp)$/i;
const FRONT_SUFFIX = /_front$/i;
const BACK_SUFFIX = /_back$/i;
// Ids that print first, in number order: whole numbers 0 to 4,294,967,294 written without
// leading zeros (the same ids that order first as the keys of a plain object).
const LARGEST_LEADING_ID = 4294967294;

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

function isLeadingId(id) {
  if (!/^(0|[1-9]\d*)$/.test(id)) return false;
  return id.length <= 10 && Number(id) <= LARGEST_LEADING_ID;
}

/**
 * The folder's print records from its images, each `{ name, url }` (`dataUrl` is read too),
 * in listing order. One record per card id: `plix_id` and `name` the id, `recordIndex` its
 * place, `cardFrontImg` the front image when there is one, `cardBackImg` the back image, else
 * the front image. A later image of the same id and side replaces the earlier one. Cards with
 * a whole-number id come first, in number order; the others follow as first listed.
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
  const all = [...groups.values()];
  const leading = all.filter((group) => isLeadingId(group.id)).sort((a, b) => Number(a.id) - Number(b.id));
  const rest = all.filter((group) => !isLeadingId(group.id));
  return [...leading, ...rest].map((group, recordIndex) => {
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
