// processPhotoImage: fits a photo into its frame once, on a canvas 6 times the frame,
// and gives the result as a PNG picture. Never rejects: on any failure the source
// comes back unchanged and the caller shows it as it is.
import { decodedPhoto } from './decodedPhoto.js';
import { createKeptPictures } from './keptPictures.js';
import {
  coverFit, photoBorderOutline, photoCanvasSize, photoClipOutline, PHOTO_SUPERSAMPLING, zoomAndShift,
} from './photoFitting.js';

/** Fitted photos kept: the preview, the print and the generation of a record fit the same photo alike. */
export const FITTED_PHOTOS_KEPT = 12;

const fitted = createKeptPictures(FITTED_PHOTOS_KEPT);

function outlinePath(ctx, outline, canvasWidth, canvasHeight, cornerRadius) {
  ctx.beginPath();
  if (outline.kind === 'circle') {
    ctx.arc(outline.cx, outline.cy, outline.r, 0, Math.PI * 2);
  } else if (outline.kind === 'polygon') {
    outline.points.forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
    ctx.closePath();
  } else {
    const x = outline.x ?? 0;
    const y = outline.y ?? 0;
    const w = outline.width ?? canvasWidth;
    const h = outline.height ?? canvasHeight;
    if (cornerRadius > 0 && typeof ctx.roundRect === 'function') ctx.roundRect(x, y, w, h, cornerRadius);
    else ctx.rect(x, y, w, h);
  }
}

/**
 * @param {string} source  data URL or address of the photo
 * @param {number} width   element box, design pixels
 * @param {number} height
 * @param {string} [shape='rect'] `photoShape`
 * @param {number} [zoom=1] `photoScale`
 * @param {number} [shiftX=0] `photoX`, percent of the frame
 * @param {number} [shiftY=0] `photoY`
 * @param {number} [borderWidth=0] outline width, design pixels
 * @param {string} [borderColor='#000000']
 * @param {number} [cornerRadius=0] `borderRadius` of a "rect" frame, design pixels
 * @returns {Promise<string>} PNG data URL, or the source unchanged
 */
export function processPhotoImage(source, width, height, shape = 'rect', zoom = 1, shiftX = 0, shiftY = 0,
  borderWidth = 0, borderColor = '#000000', cornerRadius = 0) {
  const settings = [width, height, shape, zoom, shiftX, shiftY, borderWidth, borderColor, cornerRadius];
  const key = `${JSON.stringify(settings)} ${source}`;
  return fitted.get(key, () => fitPhoto(source, ...settings)).then((png) => {
    if (png !== null) return png;
    fitted.forget(key); // not kept: the next call tries again
    return source;
  });
}

/** The fitted photo as a PNG data URL, or null when the photo cannot be fitted. */
async function fitPhoto(source, width, height, shape, zoom, shiftX, shiftY, borderWidth, borderColor, cornerRadius) {
  try {
    const frameShape = shape || 'rect';
    const { width: cw, height: ch } = photoCanvasSize(width, height, frameShape);
    if (cw <= 0 || ch <= 0) return null;
    const z = Number(zoom) || 1;
    const { picture, photoWidth, photoHeight } = await decodedPhoto(source, cw * Math.max(1, z), ch * Math.max(1, z));
    const canvas = document.createElement('canvas');
    canvas.width = cw;
    canvas.height = ch;
    const ctx = canvas.getContext('2d');
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    const radius = (Number(cornerRadius) || 0) * PHOTO_SUPERSAMPLING;

    ctx.save();
    outlinePath(ctx, photoClipOutline(frameShape, cw, ch), cw, ch, radius);
    ctx.clip();
    const covered = coverFit(photoWidth, photoHeight, cw, ch);
    const placed = zoomAndShift(covered, cw, ch, z, Number(shiftX) || 0, Number(shiftY) || 0);
    ctx.drawImage(picture, placed.x, placed.y, placed.width, placed.height);
    ctx.restore();

    if (Number(borderWidth) > 0) {
      const outline = photoBorderOutline(frameShape, cw, ch, Number(borderWidth));
      ctx.strokeStyle = borderColor || '#000000';
      ctx.lineWidth = outline.lineWidth;
      ctx.lineJoin = 'round';
      ctx.lineCap = 'round';
      outlinePath(ctx, outline, cw, ch, radius);
      ctx.stroke();
    }
    return canvas.toDataURL('image/png');
  } catch {
    return null;
  }
}
