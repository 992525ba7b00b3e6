// Capture of a rendered node into a PNG image, with html2canvas. The library clones
// the whole document the node lives in on every call, so callers that capture many
// cards render them in a small document of their own (captureDocument.js).
import html2canvas from 'html2canvas';

/**
 * Renders `node` to a canvas. Settings: `scale` (image pixels per CSS pixel),
 * `backgroundColor` (a colour, or null for a transparent image), `allowTaint`,
 * and for an off-screen container `width`, `height`, `x`, `y`, `scrollX`,
 * `scrollY`. Logging is off and images from other origins are loaded with CORS.
 */
export function captureNodeToCanvas(node, settings = {}) {
  const {
    scale = 1, backgroundColor = null, allowTaint, width, height, x, y, scrollX, scrollY,
  } = settings;
  const options = { logging: false, useCORS: true, scale, backgroundColor };
  if (allowTaint !== undefined) options.allowTaint = allowTaint;
  for (const [key, value] of Object.entries({ width, height, x, y, scrollX, scrollY })) {
    if (value !== undefined) options[key] = value;
  }
  return html2canvas(node, options);
}

/** Renders `node` and gives the image as a PNG data URL (settings as `captureNodeToCanvas`, plus `quality`). */
export async function captureNodeToPng(node, settings = {}) {
  const canvas = await captureNodeToCanvas(node, settings);
  return settings.quality === undefined ? canvas.toDataURL('image/png') : canvas.toDataURL('image/png', settings.quality);
}
