// A photo worker: processes the photos the page hands it, one at a time, off the page's
// thread. Each message is { id, kind: 'crop' | 'faces' | 'thumbnail', file }; each answer is
// { id, result } or { id, error }. A processed photo's JPEG comes back as its bytes (an
// ArrayBuffer handed over, not copied): the page only writes them to disk, and reading a
// JPEG Blob there would cost the page's thread for every photo.
import { findFaceIn, processPhoto, processThumbnail } from './photoPipeline.js';
import { findFaces, prepareFaceFinder } from './faceFinder.js';

// Whether this worker can draw at all; the page then keeps the work for itself.
function canDraw() {
  try {
    return typeof OffscreenCanvas !== 'undefined' && new OffscreenCanvas(1, 1).getContext('2d') !== null
      && typeof createImageBitmap === 'function';
  } catch {
    return false;
  }
}

const drawing = canDraw();

self.onmessage = async ({ data: { id, kind, file } }) => {
  if (!drawing) {
    self.postMessage({ id, error: 'no-offscreen-canvas' });
    return;
  }
  try {
    if (kind === 'faces') {
      self.postMessage({ id, result: await findFaceIn(file, { findFaces, prepare: prepareFaceFinder }) });
      return;
    }
    if (kind === 'thumbnail') {
      self.postMessage({ id, result: await processThumbnail(file) });
      return;
    }
    const processed = await processPhoto(file, { findFaces, prepare: prepareFaceFinder });
    const jpeg = await processed.jpeg.arrayBuffer();
    self.postMessage({ id, result: { ...processed, jpeg } }, [jpeg]);
  } catch (error) {
    self.postMessage({ id, error: String(error?.message ?? error) });
  }
};
