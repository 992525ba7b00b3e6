// The designer's picture tools in a page of their own, for the browser tests:
// pictures are made, changed and read back as pixels in Chromium.
import { tintImage } from '../designer/operations/tintImage.js';

/** A PNG data URL of a w × h picture drawn by `draw(ctx)`. */
function makePicture(w, h, draw) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  draw(canvas.getContext('2d'));
  return canvas.toDataURL('image/png');
}

async function pixelsOf(dataUrl) {
  const img = new Image();
  img.src = dataUrl;
  await img.decode();
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth;
  canvas.height = img.naturalHeight;
  const ctx = canvas.getContext('2d');
  ctx.drawImage(img, 0, 0);
  return { width: canvas.width, height: canvas.height, data: [...ctx.getImageData(0, 0, canvas.width, canvas.height).data] };
}

/** A logo: a left half of opaque mixed colours, a right half transparent but for a half-transparent stripe. */
function logo() {
  return makePicture(20, 10, (ctx) => {
    ctx.fillStyle = '#00ff00';
    ctx.fillRect(0, 0, 10, 5);
    ctx.fillStyle = '#0000ff';
    ctx.fillRect(0, 5, 10, 5);
    ctx.fillStyle = 'rgba(255, 255, 0, 0.5)';
    ctx.fillRect(14, 0, 2, 10);
  });
}

window.plixTools = { tintImage, pixelsOf, logo };
window.plixToolsReady = true;
