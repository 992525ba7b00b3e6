// The preview's zoom: a factor from 0.2 to 2, shown and typed as a whole percentage.

export const MIN_ZOOM = 0.2;
export const MAX_ZOOM = 2;
export const ZOOM_STEP = 0.1;
/** The zoom a cleared or unreadable entry stands for. */
export const FALLBACK_ZOOM_PERCENT = 70;

const twoDecimals = (value) => Math.round(value * 100) / 100;
const bounded = (value) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, value));

/** One step smaller, never below 20 %. */
export function zoomOut(zoom) {
  return Math.max(MIN_ZOOM, twoDecimals(zoom - ZOOM_STEP));
}

/** One step larger, never above 200 %. */
export function zoomIn(zoom) {
  return Math.min(MAX_ZOOM, twoDecimals(zoom + ZOOM_STEP));
}

/** The zoom of a typed percentage: its whole number, 70 when there is none or it is 0, held within 20 to 200. */
export function zoomFromEntry(text) {
  const percent = Number.parseInt(String(text ?? ''), 10);
  return bounded((Number.isNaN(percent) || percent === 0 ? FALLBACK_ZOOM_PERCENT : percent) / 100);
}

/** The zoom as the percentage the field shows. */
export function zoomPercent(zoom) {
  return Math.round(zoom * 100);
}
