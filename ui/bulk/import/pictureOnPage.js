// Decoding a picture on the page: the bitmap decoder first, else a picture element, which
// some web views use for formats their bitmap decoder refuses.
import { decodePicture } from './photoPipeline.js';

export async function decodePictureOnPage(blob) {
  try {
    return await decodePicture(blob);
  } catch {
    const url = URL.createObjectURL(blob);
    try {
      const image = new Image();
      image.src = url;
      await image.decode();
      return { image, width: image.naturalWidth, height: image.naturalHeight, release: () => {} };
    } finally {
      URL.revokeObjectURL(url);
    }
  }
}
