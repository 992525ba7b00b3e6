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
  const options = {
    logging: false, useCORS: true, scale, backgroundColor, onclone: (_document, copy) => placeUnderlines(copy),
  };
  if (allowTaint !== undefined) options.allowTaint = allowTaint;
  for (const [key, value] of Object.entries({ width, height, x, y, scrollX, scrollY })) {
    if (value !== undefined) options[key] = value;
  }
  return html2canvas(node, options);
}

/**
 * The library draws an underline at the bottom of the text's line box moved by
 * `text-underline-offset`, where the browser measures that offset from the baseline: each
 * underline in the copy it renders is given the offset that puts it where the browser draws it
 * (the room below the baseline, the font's descent, taken off; the line's thickness added back,
 * as the library draws it upwards from its place).
 */
function placeUnderlines(copy) {
  const view = copy.ownerDocument.defaultView;
  const ctx = copy.ownerDocument.createElement('canvas').getContext('2d');
  for (const node of [copy, ...copy.querySelectorAll('[style*="underline"]')]) {
    const style = view.getComputedStyle(node);
    if (!style.textDecorationLine.includes('underline')) continue;
    const offset = parseFloat(style.textUnderlineOffset);
    const thickness = parseFloat(style.textDecorationThickness);
    if (!Number.isFinite(offset) || !Number.isFinite(thickness)) continue;
    ctx.font = style.font || `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const descent = ctx.measureText(node.textContent || 'x').fontBoundingBoxDescent;
    node.style.textUnderlineOffset = `${offset + thickness - descent}px`;
  }
}

/** A canvas as a PNG data URL; `quality` is passed on when given. */
export function canvasToPng(canvas, quality) {
  return quality === undefined ? canvas.toDataURL('image/png') : canvas.toDataURL('image/png', quality);
}

/** Renders `node` and gives the image as a PNG data URL (settings as `captureNodeToCanvas`, plus `quality`). */
export async function captureNodeToPng(node, settings = {}) {
  const canvas = await captureNodeToCanvas(node, settings);
  return canvasToPng(canvas, settings.quality);
}

/**
 * Renders `container` once and gives a PNG data URL for each of `nodes` inside it,
 * each of the size `captureNodeToPng` gives for that node alone. Every capture
 * carries a fixed cost (the library waits about 50 ms for its copy of the document
 * to load), so the front and back of a card captured together pay it once. Place
 * each node at whole CSS pixels and apart from the others, so that each image is
 * the node as it is captured alone.
 */
export async function captureNodesToPngs(container, nodes, settings = {}) {
  const canvas = await captureNodeToCanvas(container, settings);
  const scale = settings.scale ?? 1;
  const origin = container.getBoundingClientRect();
  return nodes.map((node) => {
    const box = node.getBoundingClientRect();
    const part = container.ownerDocument.createElement('canvas');
    part.width = Math.floor(Math.ceil(box.width) * scale);
    part.height = Math.floor(Math.ceil(box.height) * scale);
    const ctx = part.getContext('2d');
    ctx.drawImage(canvas, Math.round((box.left - origin.left) * scale), Math.round((box.top - origin.top) * scale),
      part.width, part.height, 0, 0, part.width, part.height);
    return canvasToPng(part, settings.quality);
  });
}
