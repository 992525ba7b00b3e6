// The pen outline operations the properties panel offers for the selected
// element: corner rounding, "Auto-Smooth" and "Straighten", each one history entry.
import { currentElementsOf } from '../../state/designerSelectors.js';
import { autoSmoothPatch, cornerRoundingPatch, straightenPatch } from './penOutline.js';

function withElement(store, id, makePatch) {
  const el = currentElementsOf(store.getState()).find((e) => e.id === id);
  if (el) store.actions.updateElement(id, makePatch(el));
}

export function setPenCornerRounding(store, id, value) {
  withElement(store, id, () => cornerRoundingPatch(value));
}

export function autoSmoothOutline(store, id) {
  withElement(store, id, autoSmoothPatch);
}

export function straightenOutline(store, id) {
  withElement(store, id, straightenPatch);
}
