// The canvas zoom: steps of 0.1 between 0.3 and 3, shown as a whole percentage.
export const MIN_ZOOM = 0.3;
export const MAX_ZOOM = 3;
export const ZOOM_STEP = 0.1;

// Kept to two decimals so that repeated steps do not drift (0.30000000000000004).
const tidy = (zoom) => Math.round(zoom * 100) / 100;

export const clampZoom = (zoom) => tidy(Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, Number(zoom) || 1)));
export const zoomIn = (zoom) => clampZoom(zoom + ZOOM_STEP);
export const zoomOut = (zoom) => clampZoom(zoom - ZOOM_STEP);
/** The zoom as the zoom bar shows it, e.g. "100%". */
export const zoomPercent = (zoom) => `${Math.round(zoom * 100)}%`;
