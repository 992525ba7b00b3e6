// Encodes card pictures as PNG away from the page's script thread: each message carries an
// id and a picture (an ImageBitmap, handed over), the answer the id and the PNG as a Blob.
self.onmessage = async ({ data: { id, picture } }) => {
  try {
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    canvas.getContext('2d').drawImage(picture, 0, 0);
    picture.close();
    const png = await canvas.convertToBlob({ type: 'image/png' });
    self.postMessage({ id, png });
  } catch (error) {
    self.postMessage({ id, error: String(error?.message ?? error) });
  }
};
