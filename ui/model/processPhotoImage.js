// processPhotoImage: fits a photo into its frame once, on a canvas 6 times the frame,
// and gives the result as a PNG picture. Never rejects: on any failure the source
// comes back unchanged and the caller shows it as it is.
import {
  coverFit, photoBorderOutline, photoCanvasSize, photoClipOutline, PHOTO_SUPERSAMPLING, zoomAndShift,
} from './photoFitting.js';

function loadImage(source) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    // A server that permits it gives a picture the canvas may read back.
    if (!source.startsWith('data:')) image.crossOrigin = 'anonymous';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('photo did not load'));
    image.src = source;
  });
}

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
export async function processPhotoImage(source, width, height, shape = 'rect', zoom = 1, shiftX = 0, shiftY = 0,
  borderWidth = 0, borderColor = '#000000', cornerRadius = 0) {
  try {
    const frameShape = shape || 'rect';
    const image = await loadImage(source);
    const { width: cw, height: ch } = photoCanvasSize(width, height, frameShape);
    if (cw <= 0 || ch <= 0 || !image.naturalWidth || !image.naturalHeight) return source;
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
    const fitted = coverFit(image.naturalWidth, image.naturalHeight, cw, ch);
    const placed = zoomAndShift(fitted, cw, ch, Number(zoom) || 1, Number(shiftX) || 0, Number(shiftY) || 0);
    ctx.drawImage(image, placed.x, placed.y, placed.width, placed.height);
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
    return source;
  }
}
