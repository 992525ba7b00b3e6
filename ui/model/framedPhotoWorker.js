// The preview's photo fitting away from the page's script thread: a photo file's bytes decoded,
// drawn in its frame (drawFramedPhoto) and encoded as PNG, all here. The message
// { id, bytes, type, width, height, frame, scale } answers { id, png } (a PNG Blob), or
// { id, error } when the bytes are no picture.
import { drawFramedPhoto } from './framedPhotoDrawing.js';

self.onmessage = async ({ data }) => {
  try {
    const picture = await createImageBitmap(new Blob([data.bytes], { type: data.type }));
    try {
      const canvas = new OffscreenCanvas(data.width, data.height);
      drawFramedPhoto(canvas.getContext('2d'), picture, data.width, data.height, data.frame, data.scale);
      self.postMessage({ id: data.id, png: await canvas.convertToBlob({ type: 'image/png' }) });
    } finally {
      picture.close();
    }
  } catch (error) {
    self.postMessage({ id: data.id, error: String(error?.message ?? error) });
  }
};
