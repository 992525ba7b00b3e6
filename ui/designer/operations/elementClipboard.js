// Copy, paste, duplicate and delete of the selected elements, as pure
// functions of the element list and the selection.
import { cloneDesignData } from '../state/designData.js';

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

/** Five characters drawn at random from the digits and the lower-case letters. */
export function randomSuffix(random = Math.random) {
  let out = '';
  for (let i = 0; i < 5; i += 1) out += BASE36[Math.min(35, Math.floor(random() * 36))];
  return out;
}

/** Deep copies of the selected elements, in selection order; ids without an element are skipped. */
export function copiedElements(elements, selectedIds) {
  return selectedIds
    .map((id) => elements.find((el) => el.id === id))
    .filter(Boolean)
    .map(cloneDesignData);
}

/** Copies of the clipboard to paste: new ids, moved by 15, unlocked. */
export function pastedElements(clipboard, nowMs, random = Math.random) {
  return clipboard.map((el, i) => ({
    ...cloneDesignData(el),
    id: `${nowMs}_${i}_${randomSuffix(random)}`,
    x: (Number(el.x) || 0) + 15,
    y: (Number(el.y) || 0) + 15,
    locked: false,
  }));
}

/** Copies of the selected elements: the time followed by the position in the selection, moved by 20. */
export function duplicatedElements(elements, selectedIds, nowMs) {
  const copies = [];
  selectedIds.forEach((id, i) => {
    const el = elements.find((e) => e.id === id);
    if (!el) return;
    copies.push({
      ...cloneDesignData(el), id: `${nowMs}${i}`, x: (Number(el.x) || 0) + 20, y: (Number(el.y) || 0) + 20,
    });
  });
  return copies;
}

/**
 * The list without the selected elements that are not locked, and the
 * selection that remains (the locked ones).
 */
export function deletedSelection(elements, selectedIds) {
  const removed = new Set(elements.filter((el) => selectedIds.includes(el.id) && !el.locked).map((el) => el.id));
  return {
    elements: elements.filter((el) => !removed.has(el.id)),
    selectedIds: selectedIds.filter((id) => elements.some((el) => el.id === id && el.locked)),
    removed: removed.size,
  };
}
