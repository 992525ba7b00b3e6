// The pen overlay's presses on the store: a node inserted where the outline was
// pressed, a node deleted by a double-click. Each is one history entry.
import { currentElementsOf } from '../../state/designerSelectors.js';
import { designPoint } from '../../canvas/designPoint.js';
import { elementLocalPoint } from '../../canvas/elementLocalPoint.js';
import { MIN_NODES_MESSAGE, addPenNode, deletePenNode } from './penOutline.js';

const latest = (store, id) => currentElementsOf(store.getState()).find((e) => e.id === id);

/** A press on the outline at a pointer event: a node at the nearest spot of the outline. */
export function insertPenNodeAt(store, id, event) {
  const el = latest(store, id);
  const point = el ? designPoint(event, store.getState().zoom) : null;
  if (!point) return;
  const next = addPenNode(el, elementLocalPoint(el, point));
  if (next) store.actions.updateElement(id, next);
}

/** A double-click on node `index`: removed, unless the outline would keep fewer than 3 nodes. */
export function removePenNode(store, id, index, alert = (text) => window.alert(text)) {
  const el = latest(store, id);
  if (!el) return;
  const next = deletePenNode(el, index);
  if (!next) {
    alert(MIN_NODES_MESSAGE);
    return;
  }
  store.actions.updateElement(id, next);
}
