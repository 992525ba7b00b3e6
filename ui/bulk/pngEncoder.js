// PNG encoding of finished cards. Encoding a card of 700 by 1000 pixels takes longer than
// building it, and on the page's one script thread it would hold up the next card; a few
// workers encode side by side instead. Where the page cannot start them (no OffscreenCanvas,
// no workers, or one fails), the canvas encodes the card itself, as before.
import { canvasToPng } from '../model/captureNodeToPng.js';

/** Workers started for a run. */
export const PNG_ENCODERS = 2;

/** The canvas's own PNG: a Blob where the page makes Blobs, else a data URL. */
export function canvasToBlob(canvas) {
  if (typeof canvas.toBlob !== 'function') return Promise.resolve(canvasToPng(canvas));
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('Canvas capture failed'))), 'image/png');
  });
}

function canUseWorkers() {
  return typeof Worker === 'function' && typeof OffscreenCanvas === 'function' && typeof createImageBitmap === 'function';
}

/** `encode(canvas)` resolves to the canvas's PNG; `dispose()` ends the workers. */
export function createPngEncoder({ workers = PNG_ENCODERS } = {}) {
  let pool = null;
  let broken = !canUseWorkers();
  let next = 0;
  let lastId = 0;
  const pending = new Map();

  function giveUp() {
    broken = true;
    for (const { reject } of pending.values()) reject(new Error('PNG worker stopped'));
    pending.clear();
  }

  function start() {
    pool = [];
    for (let i = 0; i < workers; i += 1) {
      const worker = new Worker(new URL('./pngEncoderWorker.js', import.meta.url), { type: 'module' });
      worker.onmessage = ({ data }) => {
        const waiting = pending.get(data.id);
        if (!waiting) return;
        pending.delete(data.id);
        if (data.png) waiting.resolve(data.png);
        else waiting.reject(new Error(data.error));
      };
      worker.onerror = giveUp;
      pool.push(worker);
    }
  }

  async function inWorker(canvas) {
    if (!pool) start();
    const picture = await createImageBitmap(canvas);
    lastId += 1;
    const id = lastId;
    const worker = pool[next % pool.length];
    next += 1;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      worker.postMessage({ id, picture }, [picture]);
    });
  }

  return {
    async encode(canvas) {
      if (!broken) {
        try {
          return await inWorker(canvas);
        } catch {
          broken = true;
        }
      }
      return canvasToBlob(canvas);
    },
    dispose() {
      for (const worker of pool ?? []) worker.terminate();
      pool = null;
      pending.clear();
    },
  };
}
