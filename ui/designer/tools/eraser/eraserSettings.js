// The eraser brush's settings as the bar and the menu change them.
export const ERASER_MIN_SIZE = 5;
export const ERASER_MAX_SIZE = 500;
export const ERASER_QUICK_SIZES = Object.freeze([15, 30, 60, 120, 250, 500]);

/** A typed or slid brush size held within 5 to 500; what is no number gives 5. */
export function clampEraserSize(value) {
  const n = Number(value);
  if (value === '' || value === null || !Number.isFinite(n)) return ERASER_MIN_SIZE;
  return Math.min(ERASER_MAX_SIZE, Math.max(ERASER_MIN_SIZE, n));
}
