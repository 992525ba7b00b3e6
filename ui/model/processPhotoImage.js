// processPhotoImage: fits a photo into its frame once, on a canvas 6 times the frame,
// and gives the result as a PNG picture. Never rejects: on any failure the source
// comes back unchanged and the caller shows it as it is.
//
// A photo given as its data (a data URL) is decoded, framed and encoded by a worker of its own:
// on the page's thread the decoding of a 1200 by 1600 photo and the PNG of its frame took a
// quarter of a second, and the generator's preview, fitting its record's photo as a run
// began, held the page's frames that long. Elsewhere, or where the worker cannot start, the
// page does the work itself.
import { decodedPhoto } from './decodedPhoto.js';
import { blobAsDataUrl, dataUrlBytes } from './readFileAsDataUrl.js';
import { createKeptPictures } from './keptPictures.js';
import { drawFramedPhoto } from './framedPhotoDrawing.js';
import { photoCanvasSize, PHOTO_SUPERSAMPLING } from './photoFitting.js';

/** Fitted photos kept: the preview, the print and the generation of a record fit the same photo alike. */
export const FITTED_PHOTOS_KEPT = 12;

const fitted = createKeptPictures(FITTED_PHOTOS_KEPT);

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

let worker = null;
let workerBroken = typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function' || typeof FileReader !== 'function';
let lastJob = 0;
const waiting = new Map();

function giveUpWorker() {
  workerBroken = true;
  worker?.terminate();
  worker = null;
  for (const settle of waiting.values()) settle({ error: 'the photo worker stopped' });
  waiting.clear();
}

/** The worker's answer to one fitting: `{ png }` or `{ error }`. */
function askWorker(message, transfer) {
  if (!worker) {
    worker = new Worker(new URL('./framedPhotoWorker.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data }) => {
      const settle = waiting.get(data.id);
      waiting.delete(data.id);
      settle?.(data);
    };
    worker.onerror = giveUpWorker;
  }
  lastJob += 1;
  const id = lastJob;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    worker.postMessage({ ...message, id }, transfer);
  });
}

/** The fitting done by the worker: a PNG data URL, null for no picture, undefined where it cannot help. */
async function fitInWorker(source, cw, ch, frame) {
  // Only a photo's base64 data: a drawing given as text (SVG) is left to the page.
  const data = workerBroken || !/^data:[^;,]+;base64,/.test(String(source)) ? null : dataUrlBytes(source);
  if (!data) return undefined;
  const answer = await askWorker({ bytes: data.bytes, type: data.type, width: cw, height: ch, frame, scale: PHOTO_SUPERSAMPLING },
    [data.bytes.buffer]);
  if (answer.error !== undefined) return workerBroken ? undefined : null;
  return blobAsDataUrl(answer.png);
}

/** The fitted photo as a PNG data URL, or null when the photo cannot be fitted. */
async function fitPhoto(source, width, height, shape, zoom, shiftX, shiftY, borderWidth, borderColor, cornerRadius) {
  try {
    const frameShape = shape || 'rect';
    const { width: cw, height: ch } = photoCanvasSize(width, height, frameShape);
    if (cw <= 0 || ch <= 0) return null;
    const z = Number(zoom) || 1;
    const inWorker = await fitInWorker(source, cw, ch, {
      shape: frameShape, zoom: z, shiftX, shiftY, borderWidth, borderColor, cornerRadius,
    });
    if (inWorker !== undefined) return inWorker;
    const { picture, photoWidth, photoHeight } = await decodedPhoto(source, cw * Math.max(1, z), ch * Math.max(1, z));
    const canvas = document.createElement('canvas');
    canvas.width = cw;
    canvas.height = ch;
    drawFramedPhoto(canvas.getContext('2d'), picture, cw, ch, {
      shape: frameShape, zoom: z, shiftX, shiftY, borderWidth, borderColor, cornerRadius,
    }, PHOTO_SUPERSAMPLING, { width: photoWidth, height: photoHeight });
    return canvas.toDataURL('image/png');
  } catch {
    return null;
  }
}
