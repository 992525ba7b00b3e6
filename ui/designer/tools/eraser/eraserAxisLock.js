// Shift held during an eraser stroke holds it to a straight line through its
// start: horizontal or vertical, decided once the pointer has gone more than
// 3 design pixels from the start.
export const AXIS_LOCK_THRESHOLD = 3;

/** The locked point and the lock ("horizontal", "vertical" or null) for a point of the stroke. */
export function eraserAxisLock(start, point, lock) {
  const dx = Math.abs(point.x - start.x);
  const dy = Math.abs(point.y - start.y);
  let next = lock ?? null;
  if (next === null) {
    if (dx > dy && dx > AXIS_LOCK_THRESHOLD) next = 'horizontal';
    else if (dy >= dx && dy > AXIS_LOCK_THRESHOLD) next = 'vertical';
  }
  if (next === 'horizontal') return { x: point.x, y: start.y, lock: next };
  if (next === 'vertical') return { x: start.x, y: point.y, lock: next };
  return dx >= dy ? { x: point.x, y: start.y, lock: null } : { x: start.x, y: point.y, lock: null };
}
