// The designer's window-wide mouse handlers: a move anywhere in the window and a
// button release anywhere. Each gesture that outlives its press has its route
// below, in this order: eraser stroke, panning, rotation knob, pen handle.
import { currentElementsOf } from '../state/designerSelectors.js';
import { designPoint } from './designPoint.js';
import { elementLocalPoint } from './elementLocalPoint.js';
import { gestureStateOf } from '../state/gestureState.js';
import { dragPenHandle } from '../tools/pen/penOutline.js';
import { eraserPointerMove, endEraseStroke } from '../tools/eraser/eraserStroke.js';

function penHandleStep(store, event) {
  const s = store.getState();
  const drag = s.activeDragPoint;
  const el = currentElementsOf(s).find((e) => e.id === drag.elId);
  const point = el ? designPoint(event, s.zoom) : null;
  if (!point) return;
  const next = dragPenHandle(el, drag, elementLocalPoint(el, point));
  if (next) store.actions.updateElement(el.id, next, false);
}

/** Every mouse move in the window. */
export function handleCanvasPointer(store, event) {
  const s = store.getState();
  if (s.currentTool === 'erase') eraserPointerMove(store, event);
  // Exactly the primary button: with two buttons held nothing moves.
  const primaryOnly = event.buttons === 1;
  if (s.isPanning && primaryOnly) store.view.panBy(event.movementX || 0, event.movementY || 0);
  if (s.activeRotateState && primaryOnly) store.actions.rotationStep(event.clientX, event.clientY);
  if (s.activeDragPoint && primaryOnly) penHandleStep(store, event);
}

/** Every mouse-button release in the window. */
export function handleCanvasPointerUp(store) {
  endEraseStroke(store);
  gestureStateOf(store).spaceHeld = false;
  if (store.getState().isPanning) store.view.setPanning(false);
  if (store.getState().activeDragPoint) {
    store.history.commit();
    store.setState({ activeDragPoint: null });
  }
  if (store.getState().activeRotateState) store.actions.endRotation();
}
