// The box a layer merge cuts out of the card: the turned boxes of the merged
// elements, one pixel wider on every side, cut at the card's edges, at least 10 by 10.

function turnedCorners(el) {
  const x = Number(el.x) || 0;
  const y = Number(el.y) || 0;
  const w = Number(el.width) || 0;
  const h = Number(el.height) || 0;
  const angle = ((Number(el.rotation) || 0) * Math.PI) / 180;
  const cx = x + w / 2;
  const cy = y + h / 2;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return [[x, y], [x + w, y], [x + w, y + h], [x, y + h]].map(([px, py]) => ({
    x: cx + (px - cx) * cos - (py - cy) * sin,
    y: cy + (px - cx) * sin + (py - cy) * cos,
  }));
}

/** @returns {{ left: number, top: number, width: number, height: number }} */
export function mergeBox(elements, dimensions) {
  const corners = elements.flatMap(turnedCorners);
  const xs = corners.map((c) => c.x);
  const ys = corners.map((c) => c.y);
  const left = Math.max(0, Math.floor(Math.min(...xs) - 1));
  const top = Math.max(0, Math.floor(Math.min(...ys) - 1));
  const right = Math.min(dimensions.width, Math.ceil(Math.max(...xs) + 1));
  const bottom = Math.min(dimensions.height, Math.ceil(Math.max(...ys) + 1));
  return {
    left, top, width: Math.max(10, Math.round(right - left)), height: Math.max(10, Math.round(bottom - top)),
  };
}
