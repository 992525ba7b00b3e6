// The maths of dragging a custom field on the live preview: the preview is drawn scaled
// down, so a pointer's movement on screen is divided by that scale in design pixels.

/** The preview's scale for a card of W by H design pixels (350 by 500 when missing): min(1, 340 / W, 450 / H). */
export function previewScale(width, height) {
  const w = Number(width) || 350;
  const h = Number(height) || 500;
  return Math.min(1, 340 / w, 450 / h);
}

/** The field's position after the pointer moved from `from` to `to` (screen pixels), rounded to design pixels. */
export function draggedPosition(start, from, to, scale) {
  return {
    x: Math.round(start.x + (to.x - from.x) / scale),
    y: Math.round(start.y + (to.y - from.y) / scale),
  };
}
