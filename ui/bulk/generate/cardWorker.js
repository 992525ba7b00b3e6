// A card worker: does the heavy picture work of the generator away from the page's script
// thread. Each message carries an id and a `kind`; pixels travel as RGBA ArrayBuffers,
// handed over, never as pictures:
// - "encode" { width, height, pixels } → { id, png } (a PNG Blob);
// - "fit" { bytes, type, width, height, frame?, scale? } → { id, width, height, pixels }: the
//   photo file's bytes decoded and drawn covering a frame of that size; with `frame` (a photo
//   element's shape, zoom, shift, outline and corners) drawn framed as that element shows it,
//   `scale` canvas pixels per design pixel.
// A failure answers { id, error }.
import { drawFramedPhoto } from '../../model/framedPhotoDrawing.js';
import { drawPhotoCover } from './photoCover.js';
import { withoutSrgbProfile } from './srgbPhotoProfile.js';

async function encode({ width, height, pixels }) {
  const canvas = new OffscreenCanvas(width, height);
  canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
  return { png: await canvas.convertToBlob({ type: 'image/png' }) };
}

async function fit({ bytes, type, width, height, frame, scale }) {
  const picture = await createImageBitmap(new Blob([withoutSrgbProfile(bytes)], { type }));
  try {
    const canvas = new OffscreenCanvas(width, height);
    const ctx = canvas.getContext('2d');
    if (frame) drawFramedPhoto(ctx, picture, width, height, frame, scale);
    else drawPhotoCover(ctx, picture, width, height);
    const pixels = ctx.getImageData(0, 0, width, height).data.buffer;
    return { width, height, pixels, transfer: [pixels] };
  } finally {
    picture.close();
  }
}

self.onmessage = async ({ data }) => {
  try {
    const { transfer = [], ...answer } = data.kind === 'fit' ? await fit(data) : await encode(data);
    self.postMessage({ id: data.id, ...answer }, transfer);
  } catch (error) {
    self.postMessage({ id: data.id, error: String(error?.message ?? error) });
  }
};
