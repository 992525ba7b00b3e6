// The drawing of a photo in its frame (cut to its shape, zoomed and shifted, its outline
// stroked), on any 2D context: the page's canvas or a worker's OffscreenCanvas. The preview
// draws it at six times the frame (processPhotoImage.js); the generator at the size its card
// is captured at, so that no picture is encoded and decoded again for each card.
import {
  coverFit, photoBorderOutline, photoClipOutline, zoomAndShift,
} from './photoFitting.js';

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
 * Draws `picture` framed on the context's canvas of `width` × `height` pixels, `scale` canvas
 * pixels per design pixel. `frame`: `{ shape, zoom, shiftX, shiftY, borderWidth, borderColor,
 * cornerRadius }` (zoom as `photoScale`, shifts in percent of the frame, widths and radius in
 * design pixels). `pictureSize`: the photo's own size where the picture was decoded smaller.
 */
export function drawFramedPhoto(ctx, picture, width, height, frame, scale, pictureSize = picture) {
  const shape = frame.shape || 'rect';
  const zoom = Number(frame.zoom) || 1;
  const radius = (Number(frame.cornerRadius) || 0) * scale;
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';

  ctx.save();
  outlinePath(ctx, photoClipOutline(shape, width, height), width, height, radius);
  ctx.clip();
  const covered = coverFit(pictureSize.width, pictureSize.height, width, height);
  const placed = zoomAndShift(covered, width, height, zoom, Number(frame.shiftX) || 0, Number(frame.shiftY) || 0);
  ctx.drawImage(picture, placed.x, placed.y, placed.width, placed.height);
  ctx.restore();

  if (Number(frame.borderWidth) > 0) {
    const outline = photoBorderOutline(shape, width, height, Number(frame.borderWidth), scale);
    ctx.strokeStyle = frame.borderColor || '#000000';
    ctx.lineWidth = outline.lineWidth;
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    outlinePath(ctx, outline, width, height, radius);
    ctx.stroke();
  }
}
