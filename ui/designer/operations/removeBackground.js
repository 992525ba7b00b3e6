// Removing an image's plain background: the colour of its corners and top
// middle is taken as the ground, and pixels near it become transparent.

/** The reference colour: the mean of the opaque samples, white when none is opaque. */
export function referenceColour(data, width, height) {
  const samples = [[0, 0], [width - 1, 0], [0, height - 1], [width - 1, height - 1], [Math.floor(width / 2), 0]];
  let r = 0;
  let g = 0;
  let b = 0;
  let n = 0;
  for (const [x, y] of samples) {
    const i = (y * width + x) * 4;
    if (data[i + 3] > 0) {
      r += data[i];
      g += data[i + 1];
      b += data[i + 2];
      n += 1;
    }
  }
  if (n === 0) return [255, 255, 255];
  return [Math.round(r / n), Math.round(g / n), Math.round(b / n)];
}

/**
 * Clears the ground of RGBA pixels in place: with T = sensitivity x 2.6, a
 * pixel within 0.65 T of the reference goes, one up to T fades, others stay.
 */
export function clearPlainBackground(data, width, height, sensitivity = 30) {
  const [rr, rg, rb] = referenceColour(data, width, height);
  const t = sensitivity * 2.6;
  const inner = 0.65 * t;
  for (let i = 0; i < data.length; i += 4) {
    const alpha = data[i + 3];
    if (alpha === 0) continue;
    const d = Math.hypot(data[i] - rr, data[i + 1] - rg, data[i + 2] - rb);
    if (d <= inner) data[i + 3] = 0;
    else if (d <= t) data[i + 3] = Math.round((alpha * (d - inner)) / (0.35 * t));
  }
  return data;
}

/** Loads a picture; one that is not a data URL is loaded cross-origin without credentials. */
export function loadImage(src) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    if (typeof src === 'string' && !src.startsWith('data:')) image.crossOrigin = 'anonymous';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('The image could not be loaded.'));
    image.src = src;
  });
}

/** Resolves to a PNG data URL of the picture with its plain ground made transparent. */
export async function removeBackground(src, sensitivity = 30) {
  const image = await loadImage(src);
  const width = image.naturalWidth || image.width;
  const height = image.naturalHeight || image.height;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(image, 0, 0, width, height);
  const pixels = ctx.getImageData(0, 0, width, height);
  clearPlainBackground(pixels.data, width, height, sensitivity);
  ctx.putImageData(pixels, 0, 0);
  return canvas.toDataURL('image/png');
}
