// Finds the face to frame in a decoded photo with tracking.js's face classifier, on a copy
// of at most 800 pixels on its longer side. Never rejects: any trouble means "no face",
// and the photo is then centred instead.
import { chooseFace, detectionWorkSize, DETECTION_TIMEOUT_MS, toPhotoPixels } from './faceCrop.js';

function drawWorkCopy(image, width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  // The detector reads the pixels back once; a canvas kept in memory answers that fastest.
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(image, 0, 0, width, height);
  return canvas;
}

function releaseCanvas(canvas) {
  canvas.width = 0;
  canvas.height = 0;
}

// `image` is anything a canvas can draw (an ImageBitmap or a loaded <img>) of the given
// natural size. Resolves to the face rectangle in the photo's own pixels, or null.
export function detectFace(image, width, height, { tracking = globalThis.tracking, timeoutMs = DETECTION_TIMEOUT_MS } = {}) {
  if (!tracking?.ObjectTracker) return Promise.resolve(null);
  if (!width || !height) return Promise.resolve(null);

  return new Promise((resolve) => {
    let settled = false;
    let task = null;
    let canvas = null;
    const finish = (face) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (canvas) releaseCanvas(canvas);
      resolve(face);
    };
    const timer = setTimeout(() => {
      try {
        task?.stop();
      } catch {
        // Stopping a task that already ended changes nothing.
      }
      finish(null);
    }, timeoutMs);

    try {
      const work = detectionWorkSize(width, height);
      canvas = drawWorkCopy(image, work.width, work.height);
      const tracker = new tracking.ObjectTracker('face');
      tracker.setInitialScale(1.25);
      tracker.setStepSize(1.5);
      tracker.setEdgesDensity(0.1);
      tracker.once('track', (event) => {
        const face = chooseFace(event?.data, work.height);
        finish(face ? toPhotoPixels(face, work.k) : null);
      });
      task = tracking.track(canvas, tracker);
    } catch {
      finish(null);
    }
  });
}
