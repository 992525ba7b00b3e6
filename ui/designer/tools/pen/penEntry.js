// Entering the pen tool: a single selected element without an outline is made
// editable; with nothing selected a new free shape is created.
import { toEditableShape } from '../../../model/shapeGeometry.js';
import { currentElementsOf } from '../../state/designerSelectors.js';

export function enterPenTool(store) {
  const state = store.getState();
  if (state.selectedIds.length === 0) {
    store.actions.createElement('custom_shape');
    return;
  }
  if (state.selectedIds.length !== 1) return;
  const el = currentElementsOf(state).find((e) => e.id === state.selectedIds[0]);
  if (el && !(Array.isArray(el.points) && el.points.length > 0)) store.actions.updateElement(el.id, toEditableShape(el));
}
