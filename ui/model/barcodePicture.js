// The barcode of a print-scale card as one picture. JsBarcode draws a bar per SVG
// element; a card capture copies the computed style of every element of a live SVG,
// which made the barcode the costliest part of a card. Drawn once per value, bar
// settings and box size into a detached SVG and kept as a picture of exactly that
// SVG, the barcode looks the same and a capture draws it as one image.
import JsBarcode from 'jsbarcode';
import { barcodeContent } from './cardElement.js';
import { createKeptPictures } from './keptPictures.js';

const SVG_NS = 'http://www.w3.org/2000/svg';

/** Pictures kept, the most recently used last; a print list rarely repeats values beyond this. */
export const BARCODE_PICTURES_KEPT = 500;

const pictures = createKeptPictures(BARCODE_PICTURES_KEPT);

function drawPicture(text, barWidth, barHeight, width, height) {
  const svg = document.createElementNS(SVG_NS, 'svg');
  try {
    JsBarcode(svg, text, {
      format: 'CODE128', width: barWidth, height: barHeight, displayValue: false, margin: 0,
    });
  } catch (error) {
    return { src: null, error };
  }
  // The picture's own size is the box, so the bars are scaled into it with their
  // proportions kept and centred, as the live SVG filling its box shows them.
  svg.setAttribute('width', `${width}px`);
  svg.setAttribute('height', `${height}px`);
  const markup = new XMLSerializer().serializeToString(svg);
  return { src: `data:image/svg+xml,${encodeURIComponent(markup)}`, error: null };
}

/**
 * The CODE128 barcode of `value` ("123456" when empty) with the bar settings,
 * as a picture of `width` × `height` (the box in CSS pixels): `{ src, error }`,
 * `src` an SVG data URL, or null with JsBarcode's `error` for a value it refuses.
 * The same arguments give the same answer object.
 */
export function barcodePicture(value, {
  barWidth, barHeight, width, height,
}) {
  const text = barcodeContent(value);
  const w = Math.max(0, Number(width) || 0);
  const h = Math.max(0, Number(height) || 0);
  const key = JSON.stringify([text, barWidth, barHeight, w, h]);
  return pictures.get(key, () => drawPicture(text, barWidth, barHeight, w, h));
}
