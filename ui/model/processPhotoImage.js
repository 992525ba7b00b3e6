// processPhotoImage: fits a photo into its frame once, on a canvas 6 times the frame,
// and gives the result as a PNG picture. Never rejects: on any failure the source
// comes back unchanged and the caller shows it as it is.
import { decodedPhoto } from './decodedPhoto.js';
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

/** The fitted photo as a PNG data URL, or null when the photo cannot be fitted. */
async function fitPhoto(source, width, height, shape, zoom, shiftX, shiftY, borderWidth, borderColor, cornerRadius) {
  try {
    const frameShape = shape || 'rect';
    const { width: cw, height: ch } = photoCanvasSize(width, height, frameShape);
    if (cw <= 0 || ch <= 0) return null;
    const z = Number(zoom) || 1;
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
