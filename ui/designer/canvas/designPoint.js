// A pointer position as a design point: pixels from the card's top-left corner,
// through the on-screen corner of the zoomed card canvas.
export function canvasRect(doc = document) {
  return doc.querySelector('.card-studio-canvas')?.getBoundingClientRect() ?? null;
}

export function designPoint(event, zoom, rect = canvasRect()) {
  if (!rect) return null;
  return { x: (event.clientX - rect.left) / zoom, y: (event.clientY - rect.top) / zoom };
}
