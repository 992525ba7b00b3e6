// Landscape or portrait for print: what the print sources detected comes first, then the design.
import { isPlainDesign } from '../model/isPlainDesign.js';

/**
 * "landscape" or "portrait": the detected orientation when there is one; else the design's
 * `orientation` ("landscape" in any letter case); when the design has no `orientation`, its
 * dimensions (both set and non-zero, the width greater); else portrait.
 */
export function resolvePrintOrientation(detectedOrientation, design) {
  if (detectedOrientation === 'landscape' || detectedOrientation === 'portrait') return detectedOrientation;
  const d = isPlainDesign(design) ? design : {};
  if (d.orientation !== undefined && d.orientation !== null && d.orientation !== '') {
    return String(d.orientation).toLowerCase() === 'landscape' ? 'landscape' : 'portrait';
  }
  const dims = d.dimensions && typeof d.dimensions === 'object' ? d.dimensions : {};
  const width = Number(dims.width);
  const height = Number(dims.height);
  if (width && height && width > height) return 'landscape';
  return 'portrait';
}
