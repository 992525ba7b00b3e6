// Where a photo lands in its frame on a generated card: scaled to cover the whole frame,
// centred across and aligned to the top, so that a portrait photo keeps the head.

/** The photo's box (`x`, `y`, `width`, `height`) covering a frame of `frameWidth` × `frameHeight`, top-centre aligned. */
export function photoCoverBox(photoWidth, photoHeight, frameWidth, frameHeight) {
  if (!(photoWidth > 0) || !(photoHeight > 0)) throw new Error('photo has no pixels');
  const fit = Math.max(frameWidth / photoWidth, frameHeight / photoHeight);
  const width = photoWidth * fit;
  return { x: (frameWidth - width) / 2, y: 0, width, height: photoHeight * fit };
}

/** Draws `picture` covering the context's canvas of `frameWidth` × `frameHeight` (smoothing at its best). */
export function drawPhotoCover(ctx, picture, frameWidth, frameHeight) {
  const box = photoCoverBox(picture.width, picture.height, frameWidth, frameHeight);
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(picture, box.x, box.y, box.width, box.height);
}
