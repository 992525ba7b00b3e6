// One photo from dropped file to processed portrait: decode, search for the face on a small
// copy, draw onto the 1200 by 1600 output and encode it as JPEG, with the gallery's
// thumbnail beside it. The same steps run in a photo worker (on OffscreenCanvas) and, where
// workers cannot draw, on the page; only the canvas and the decoder differ.
import {
  chooseFace, cropPlacement, detectionWorkSize, DETECTION_TIMEOUT_MS, JPEG_QUALITY, OUTPUT_BACKGROUND,
  OUTPUT_HEIGHT, OUTPUT_WIDTH, THUMBNAIL_HEIGHT, THUMBNAIL_WIDTH, toPhotoPixels,
} from './faceCrop.js';

export const THUMBNAIL_QUALITY = 0.85;

// A canvas of the given size: an OffscreenCanvas where there is one, else a page canvas.
export function createCanvas(width, height) {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

export function canvasToJpeg(canvas, quality) {
  if (typeof canvas.convertToBlob === 'function') return canvas.convertToBlob({ type: 'image/jpeg', quality });
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the photo could not be encoded'))), 'image/jpeg', quality);
  });
}

// Gives the canvas's memory back at once rather than when it is collected.
function releaseCanvas(canvas) {
  canvas.width = 0;
  canvas.height = 0;
}

// Decodes a picture file; `release` frees its pixels.
export async function decodePicture(blob) {
  const bitmap = await createImageBitmap(blob);
  return { image: bitmap, width: bitmap.width, height: bitmap.height, release: () => bitmap.close() };
}

function withTimeout(promise, ms) {
  let timer;
  const timeout = new Promise((resolve) => {
    timer = setTimeout(() => resolve(null), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// The face to frame in a decoded picture, in its own pixels, or null. Searched on a copy of
// at most 800 pixels on its longer side. A detector that fails or takes longer than the
// time-out means no face: the photo is then centred.
export async function locateFace(image, width, height, { findFaces, prepare }) {
  if (!width || !height) return null;
  try {
    // Loading the model is not the search: the time-out counts from when it is ready.
    await prepare?.();
    const work = detectionWorkSize(width, height);
    const canvas = createCanvas(work.width, work.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(image, 0, 0, work.width, work.height);
    const pixels = context.getImageData(0, 0, work.width, work.height);
    releaseCanvas(canvas);
    const faces = await withTimeout(findFaces(pixels), DETECTION_TIMEOUT_MS);
    const face = chooseFace(faces, work.width, work.height);
    return face ? toPhotoPixels(face, work.k) : null;
  } catch (error) {
    console.warn('Face search failed; the photo is centred:', error?.message ?? error);
    return null;
  }
}

function drawOutput(image, width, height, face) {
  const canvas = createCanvas(OUTPUT_WIDTH, OUTPUT_HEIGHT);
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.fillStyle = OUTPUT_BACKGROUND;
  context.fillRect(0, 0, OUTPUT_WIDTH, OUTPUT_HEIGHT);
  const place = cropPlacement(width, height, face);
  context.drawImage(image, place.x, place.y, place.width, place.height);
  return canvas;
}

// A small copy of a picture for the gallery, 240 by 320, cover-fitted.
export async function thumbnailOf(image, width, height) {
  const canvas = createCanvas(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
  const context = canvas.getContext('2d');
  context.imageSmoothingQuality = 'high';
  context.fillStyle = OUTPUT_BACKGROUND;
  context.fillRect(0, 0, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
  const scale = Math.max(THUMBNAIL_WIDTH / width, THUMBNAIL_HEIGHT / height);
  context.drawImage(image, (THUMBNAIL_WIDTH - width * scale) / 2, (THUMBNAIL_HEIGHT - height * scale) / 2, width * scale, height * scale);
  const blob = await canvasToJpeg(canvas, THUMBNAIL_QUALITY);
  releaseCanvas(canvas);
  return blob;
}

// Decodes, searches, crops and encodes one photo. Resolves to the processed JPEG, its
// thumbnail and the face found (null when centred); rejects when the file is no picture.
export async function processPhoto(blob, { findFaces, prepare, decode = decodePicture }) {
  const decoded = await decode(blob);
  try {
    const face = await locateFace(decoded.image, decoded.width, decoded.height, { findFaces, prepare });
    const output = drawOutput(decoded.image, decoded.width, decoded.height, face);
    decoded.release();
    const jpeg = await canvasToJpeg(output, JPEG_QUALITY);
    const thumbnail = await thumbnailOf(output, OUTPUT_WIDTH, OUTPUT_HEIGHT);
    releaseCanvas(output);
    return { jpeg, thumbnail, face };
  } finally {
    decoded.release();
  }
}

// The face in a small picture (the host's copy of a photo, already no larger than the search
// takes; a JPEG file or its bytes), in its own pixels, or null.
export async function findFaceIn(picture, { findFaces, prepare, decode = decodePicture }) {
  const decoded = await decode(picture instanceof Blob ? picture : new Blob([picture], { type: 'image/jpeg' }));
  try {
    return { face: await locateFace(decoded.image, decoded.width, decoded.height, { findFaces, prepare }) };
  } finally {
    decoded.release();
  }
}

// The gallery's thumbnail of a picture file already processed (a photo reloaded from disk).
export async function processThumbnail(blob, { decode = decodePicture } = {}) {
  const decoded = await decode(blob);
  try {
    return { thumbnail: await thumbnailOf(decoded.image, decoded.width, decoded.height) };
  } finally {
    decoded.release();
  }
}
