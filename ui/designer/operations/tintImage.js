// Recolouring a picture: every pixel that is not fully transparent takes the
// colour, transparency kept. A gradient colour paints its first stop, since a
// canvas fill takes plain colours only.
import { isGradient, normalizeHex } from '../../model/colors.js';

function loadImage(src) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('picture could not be loaded'));
    img.src = src;
  });
}

/** The picture `image` (a data URL) in `color`, as a PNG data URL; anything else, or a picture that does not load, comes back unchanged. */
export async function tintImage(image, color) {
  if (typeof image !== 'string' || !image.startsWith('data:image')) return image;
  let img;
  try {
    img = await loadImage(image);
  } catch {
    return image;
  }
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth;
  canvas.height = img.naturalHeight;
  const ctx = canvas.getContext('2d');
  if (!ctx || canvas.width === 0 || canvas.height === 0) return image;
  ctx.drawImage(img, 0, 0);
  ctx.globalCompositeOperation = 'source-in';
  ctx.fillStyle = isGradient(color) ? normalizeHex(color) : (color || '#000000');
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  return canvas.toDataURL('image/png');
}
