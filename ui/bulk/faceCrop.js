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
// Faces whose centre lies in the lower 40 % are usually people behind the subject or prints.
export const PREFERRED_CENTRE_RATIO = 0.6;

// The size of the copy that detection runs on: at most 800 pixels on its longer side.
export function detectionWorkSize(width, height) {
  const k = width > DETECTION_MAX_SIDE || height > DETECTION_MAX_SIDE
    ? DETECTION_MAX_SIDE / Math.max(width, height)
    : 1;
  return { k, width: Math.round(width * k), height: Math.round(height * k) };
}

// Large faces near the top win: width times height, less 20 times the top edge.
export function faceScore(rect) {
  return rect.width * rect.height - 20 * rect.y;
}

// The face to frame among the detector's rectangles (work pixels), or null for none.
export function chooseFace(rects, workHeight) {
  if (!rects || rects.length === 0) return null;
  const upper = rects.filter((r) => r.y + r.height / 2 < PREFERRED_CENTRE_RATIO * workHeight);
  const candidates = upper.length > 0 ? upper : rects;
  let best = candidates[0];
  for (const rect of candidates) {
    if (faceScore(rect) > faceScore(best)) best = rect;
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
