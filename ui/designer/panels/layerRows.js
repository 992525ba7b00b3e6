// What the layers list shows of an element and the changes its row buttons
// make to the shown side's paint order (first element painted first).

export const LAYERS_HEIGHT_MIN = 100;
export const LAYERS_HEIGHT_MAX = 650;
export const LAYERS_HEIGHT_STEP = 50;

/** "#1" for the top-most element (painted last), "#n" for the bottom-most. */
export const layerLabel = (paintIndex, count) => `#${count - paintIndex}`;

/** The name the list shows; the element's own `name` is not used. */
export function layerName(el) {
  if (el.type === 'text') return String(el.content ?? '');
  if (el.type === 'table') return 'Info Grid Table';
  const type = String(el.type ?? '').toUpperCase();
  return el.shapeType ? `${type} (${el.shapeType})` : type;
}

const TYPE_ICONS = {
  text: ['type', '#3b82f6'],
  table: ['table', '#f59e0b'],
  image: ['image', '#10b981'],
  photo: ['user', '#6366f1'],
  signature: ['pen-line', '#ec4899'],
  qr: ['qr-code', '#a855f7'],
  barcode: ['barcode', '#f43f5e'],
};

/** The lucide icon name and colour of an element's row. */
export function layerIcon(el) {
  if (el.type === 'shape') {
    if (el.shapeType === 'circle') return { icon: 'circle', color: '#eab308' };
    if (el.shapeType === 'triangle') return { icon: 'triangle', color: '#eab308' };
    return { icon: 'square', color: '#eab308' };
  }
  const known = TYPE_ICONS[el.type];
  return known ? { icon: known[0], color: known[1] } : { icon: 'panels-top-left', color: '#94a3b8' };
}

/**
 * The list with the element at `paintIndex` swapped one step towards the
 * front ("up") or back ("down"); null when it stands at that end already.
 */
export function movedLayer(elements, paintIndex, direction) {
  const other = direction === 'up' ? paintIndex + 1 : paintIndex - 1;
  if (paintIndex < 0 || paintIndex >= elements.length || other < 0 || other >= elements.length) return null;
  const next = [...elements];
  [next[paintIndex], next[other]] = [next[other], next[paintIndex]];
  return next;
}

/** The list and selection without the element (locked ones too). */
export function deletedLayer(elements, selectedIds, id) {
  return {
    elements: elements.filter((el) => el.id !== id),
    selectedIds: selectedIds.filter((x) => x !== id),
  };
}

/** The layers list's height after "-" (delta < 0) or "+", within 100 to 650 px. */
export function steppedLayersHeight(height, delta) {
  const current = Number.isFinite(Number(height)) ? Number(height) : 250;
  return Math.min(LAYERS_HEIGHT_MAX, Math.max(LAYERS_HEIGHT_MIN, current + Math.sign(delta) * LAYERS_HEIGHT_STEP));
}
