// A photo decoded once at the size a card needs. Record photos come large (1200 by
// 1600 and more) and a card frame shows a small part of those pixels; decoding the
// file again, and drawing from all of its pixels, for every card that shows it is the
// cost this avoids. The decoded pictures are kept per source and size.
import { createKeptPictures } from './keptPictures.js';

/** Decoded photos kept: a few records' worth, each a few megabytes of pixels. */
export const DECODED_PHOTOS_KEPT = 8;

const decoded = createKeptPictures(DECODED_PHOTOS_KEPT);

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

async function decode(source, coverWidth, coverHeight) {
  const image = await loadImage(source);
  const photoWidth = image.naturalWidth;
  const photoHeight = image.naturalHeight;
  if (!photoWidth || !photoHeight) throw new Error('photo has no pixels');
  const scale = Math.max(coverWidth / photoWidth, coverHeight / photoHeight);
  if (!(scale > 0) || scale >= 1) return { picture: image, photoWidth, photoHeight };
  // Smaller, never larger, and still covering the size asked for.
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.ceil(photoWidth * scale));
  canvas.height = Math.max(1, Math.ceil(photoHeight * scale));
  const ctx = canvas.getContext('2d');
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = 'high';
  ctx.drawImage(image, 0, 0, canvas.width, canvas.height);
  return { picture: canvas, photoWidth, photoHeight };
}

/**
 * The photo at `source` decoded with its proportions kept, scaled down (never up)
 * to the least size that still covers `coverWidth` × `coverHeight` pixels.
 * Resolves to `{ picture, photoWidth, photoHeight }`: something a canvas can draw
 * and the photo's own size. The same source and size give the same answer; a
 * photo that does not load rejects, and the next call tries it again.
 */
export function decodedPhoto(source, coverWidth, coverHeight) {
  const w = Math.max(0, Math.ceil(Number(coverWidth) || 0));
  const h = Math.max(0, Math.ceil(Number(coverHeight) || 0));
  const key = `${w}x${h} ${source}`;
  const answer = decoded.get(key, () => decode(source, w, h));
  answer.catch(() => decoded.forget(key));
  return answer;
}
