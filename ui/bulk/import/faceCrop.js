// The maths of the face-centred portrait: which detected face to frame, and where the photo
// goes on the 1200 by 1600 output so the face sits centred, 28 % of the height tall, its top
// at 24 % — while the photo always covers the whole card photo (no white band).

export const OUTPUT_WIDTH = 1200;
export const OUTPUT_HEIGHT = 1600;
export const OUTPUT_BACKGROUND = '#FFFFFF';
export const JPEG_QUALITY = 1.0;
export const FACE_HEIGHT_RATIO = 0.28;
export const FACE_TOP_RATIO = 0.24;
export const DETECTION_MAX_SIDE = 800;
export const DETECTION_TIMEOUT_MS = 2000;
// How much a face's distance from the photo's centre counts against its size: a face in a
// corner weighs half of an equally large face in the middle.
export const CENTRE_WEIGHT = 0.5;
// Thumbnails the gallery shows: the output at a fifth.
export const THUMBNAIL_WIDTH = 240;
export const THUMBNAIL_HEIGHT = 320;

// The size of the copy that detection runs on: at most 800 pixels on its longer side.
export function detectionWorkSize(width, height) {
  const k = width > DETECTION_MAX_SIDE || height > DETECTION_MAX_SIDE
    ? DETECTION_MAX_SIDE / Math.max(width, height)
    : 1;
  return { k, width: Math.round(width * k), height: Math.round(height * k) };
}

// The face to frame among those found on a `width` by `height` picture (all in the same
// pixels), or null for none: the largest, most central face wins. Of equal weights the
// first listed is kept.
export function chooseFace(faces, width, height) {
  if (!faces || faces.length === 0) return null;
  const halfDiagonal = Math.hypot(width, height) / 2;
  let best = null;
  let bestWeight = -Infinity;
  for (const face of faces) {
    const dx = face.x + face.width / 2 - width / 2;
    const dy = face.y + face.height / 2 - height / 2;
    const offCentre = Math.min(1, Math.hypot(dx, dy) / halfDiagonal);
    const weight = face.width * face.height * (1 - CENTRE_WEIGHT * offCentre);
    if (weight > bestWeight) {
      best = face;
      bestWeight = weight;
    }
  }
  return best;
}

// A rectangle of the work copy scaled back to the photo's own pixels.
export function toPhotoPixels(rect, k) {
  return { x: rect.x / k, y: rect.y / k, width: rect.width / k, height: rect.height / k };
}

const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

// Where and how large the photo (w by h) is drawn on the output, framed around `face`
// (photo pixels) or centred when there is none.
export function cropPlacement(w, h, face) {
  const W = OUTPUT_WIDTH;
  const H = OUTPUT_HEIGHT;
  const cover = Math.max(W / w, H / h);
  let scale;
  let x;
  let y;
  if (face) {
    scale = Math.max((H * FACE_HEIGHT_RATIO) / face.height, cover);
    x = W / 2 - (face.x + face.width / 2) * scale;
    y = H * FACE_TOP_RATIO - face.y * scale;
  } else {
    scale = cover;
    x = W / 2 - (w / 2) * scale;
    y = H / 2 - (h / 2) * scale;
  }
  return {
    scale,
    x: clamp(x, W - w * scale, 0),
    y: clamp(y, H - h * scale, 0),
    width: w * scale,
    height: h * scale,
  };
}
