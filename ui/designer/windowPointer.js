// The designer's window-wide mouse handlers: a move anywhere in the window and a
// button release anywhere. Each gesture that outlives its press (the rotation
// knob here; eraser strokes, pen handles and panning as the tools add them)
// has its route below, in this order.

/** Every mouse move in the window. */
export function handleCanvasPointer(store, event) {
  const s = store.getState();
  // Exactly the primary button: with two buttons held nothing turns.
  if (s.activeRotateState && event.buttons === 1) store.actions.rotationStep(event.clientX, event.clientY);
}

/** Every mouse-button release in the window. */
export function handleCanvasPointerUp(store) {
  if (store.getState().activeRotateState) store.actions.endRotation();
}
