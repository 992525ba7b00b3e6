// Turning an element by its knob: the angle from the element's centre on screen
// to the pointer, 0 straight above, 90 to the right, 180 below, 270 to the left.

/**
 * The rotation in whole degrees (0 to 360) for a pointer at `pointer` (screen),
 * with the zoomed card canvas's top-left corner at `canvasRect.left`, `.top`.
 */
export function rotationFromPointer(el, pointer, canvasRect, zoom) {
  const cx = canvasRect.left + ((Number(el.x) || 0) + (Number(el.width) || 0) / 2) * zoom;
  const cy = canvasRect.top + ((Number(el.y) || 0) + (Number(el.height) || 0) / 2) * zoom;
  let a = (Math.atan2(pointer.y - cy, pointer.x - cx) * 180) / Math.PI + 90;
  if (a < 0) a += 360;
  return Math.round(a);
}
