// The eraser on the pointer: the outline follows the pointer over the card.
// Strokes themselves are not offered yet: a press with the eraser changes nothing.
import { designPoint } from './designPoint.js';

export function startEraseStroke() {}

export function endEraseStroke() {}

/** A move in the window with the eraser chosen: the outline goes to the pointer. */
export function eraserPointerMove(store, event) {
  const s = store.getState();
  // Over the toolbox or the panels the outline stays hidden (the workspace's leave hid it).
  const outside = typeof event.target?.closest === 'function' && !event.target.closest('.studio-canvas-workspace');
  const point = outside ? null : designPoint(event, s.zoom);
  if (!point) return;
  store.setState({ eraserCursor: { x: point.x, y: point.y, visible: true } });
}
