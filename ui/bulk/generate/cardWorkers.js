// The generator's picture work in a few workers beside the page's one script thread: PNG
// encoding of finished cards (a card of 700 by 1000 pixels takes longer to encode than to
// build) and the decoding and fitting of each record's photo (a 1200 by 1600 photo takes
// longer to decode, colour-managed, than the rest of its card). Where the page cannot start
// them (no OffscreenCanvas, no workers, or one fails), the page does the work itself, as before.
//
// Pictures travel as their plain pixels: the desktop web view hands a picture (ImageBitmap) to
// another thread by encoding it as PNG on the sending thread and decoding it on the other, which
// cost as much as the work the worker took over.
import { canvasToPng } from '../../model/captureNodeToPng.js';

/** Workers started for a run. */
export const CARD_WORKERS = 3;

/** The canvas's own PNG: a Blob where the page makes Blobs, else a data URL. */
export function canvasToBlob(canvas) {
  if (typeof canvas.toBlob !== 'function') return Promise.resolve(canvasToPng(canvas));
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('Canvas capture failed'))), 'image/png');
  });
}

function canUseWorkers() {
  return typeof Worker === 'function' && typeof OffscreenCanvas === 'function' && typeof ImageData === 'function';
}

class WorkerStopped extends Error {}

/**
 * `encode(canvas)` resolves to the canvas's PNG; `fitPhoto(bytes, type, width, height,
 * doc, framing)` (the bytes handed over) to a canvas of `doc` of that size showing the photo
 * file's bytes covering it (with `framing`, `{ frame, scale }`, framed: drawFramedPhoto), or
 * null where no worker can do it (the caller then fits the photo itself), and rejects
 * when the bytes are no picture; `dispose()` ends the workers.
 */
export function createCardWorkers({ workers = CARD_WORKERS } = {}) {
  let pool = null;
  let broken = !canUseWorkers();
  let lastId = 0;
  const pending = new Map();

  function giveUp() {
    broken = true;
    for (const { reject } of pending.values()) reject(new WorkerStopped('card worker stopped'));
    pending.clear();
  }

  function start() {
    pool = [];
    for (let i = 0; i < workers; i += 1) {
      const worker = new Worker(new URL('./cardWorker.js', import.meta.url), { type: 'module' });
      const lane = { worker, busy: 0 };
      worker.onmessage = ({ data }) => {
        const waiting = pending.get(data.id);
        if (!waiting) return;
        pending.delete(data.id);
        lane.busy -= 1;
        if (data.error === undefined) waiting.resolve(data);
        else waiting.reject(new Error(data.error));
      };
      worker.onerror = giveUp;
      pool.push(lane);
    }
  }

  /** Sends one job to the least busy worker; resolves to its answer. */
  function send(message, transfer) {
    if (!pool) start();
    lastId += 1;
    const id = lastId;
    const lane = pool.reduce((best, one) => (one.busy < best.busy ? one : best));
    lane.busy += 1;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      lane.worker.postMessage({ ...message, id }, transfer);
    });
  }

  return {
    async encode(canvas) {
      if (!broken) {
        try {
          const { width, height } = canvas;
          const pixels = canvas.getContext('2d').getImageData(0, 0, width, height).data.buffer;
          return (await send({ kind: 'encode', width, height, pixels }, [pixels])).png;
        } catch {
          broken = true;
        }
      }
      return canvasToBlob(canvas);
    },
    async fitPhoto(bytes, type, width, height, doc = document, framing = null) {
      if (broken) return null;
      let answer;
      try {
        const message = { kind: 'fit', bytes, type, width, height, ...(framing ? { frame: framing.frame, scale: framing.scale } : {}) };
        answer = await send(message, [bytes.buffer]);
      } catch (error) {
        if (error instanceof WorkerStopped) return null;
        throw error;
      }
      const canvas = doc.createElement('canvas');
      canvas.width = answer.width;
      canvas.height = answer.height;
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(answer.pixels), answer.width, answer.height), 0, 0);
      return canvas;
    },
    dispose() {
      for (const { worker } of pool ?? []) worker.terminate();
      pool = null;
      pending.clear();
    },
  };
}
