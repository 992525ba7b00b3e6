// Photo workers, one per core up to a bound, each processing one photo at a time. Where the
// web view cannot run them (no workers, or workers without OffscreenCanvas), the photos are
// processed on the page instead, two at a time. Idle workers are ended after a while, so the
// model they hold does not stay in memory once the import is over.
import { decodePictureOnPage } from './pictureOnPage.js';
import { findFaceIn, processPhoto, processThumbnail } from './photoPipeline.js';

// Each worker holds the face model and its WebAssembly memory (and, where the host does not
// decode the photos, a decoded 12-megapixel photo): about 80 MiB loaded and 115 MiB at work in
// the desktop program's web view. The host's photo threads take half the cores; three workers
// beside them leave a core to the page and the window, and keep a batch of thousands near 1 GB
// in all. With four, every core of an 8-core machine was taken, and most batches of 2,000
// photos had frames of 100 to 250 ms, for 5 ms less per photo.
export const MAX_PHOTO_WORKERS = 3;
const PAGE_LANES = 2;
const IDLE_WORKER_MS = 20000;

// How many workers run: the machine's cores, at most three.
export function photoWorkerCount(cores = globalThis.navigator?.hardwareConcurrency) {
  return Math.max(1, Math.min(cores || 4, MAX_PHOTO_WORKERS));
}

// A picture given as bytes goes to the worker without a copy: the page has no further use
// for them.
function handedOver(file) {
  if (ArrayBuffer.isView(file) && file.byteOffset === 0 && file.byteLength === file.buffer.byteLength) return [file.buffer];
  return Object.prototype.toString.call(file) === '[object ArrayBuffer]' ? [file] : [];
}

function spawnWorker() {
  return new Worker(new URL('./photoWorker.js', import.meta.url), { type: 'module' });
}

async function onPage(job) {
  if (job.kind === 'thumbnail') return processThumbnail(job.file, { decode: decodePictureOnPage });
  // The face model loads only when a photo is to be searched.
  const { findFaces, prepareFaceFinder } = await import('./faceFinder.js');
  if (job.kind === 'faces') return findFaceIn(job.file, { findFaces, prepare: prepareFaceFinder, decode: decodePictureOnPage });
  return processPhoto(job.file, { findFaces, prepare: prepareFaceFinder, decode: decodePictureOnPage });
}

export function createPhotoWorkerPool({
  size = photoWorkerCount(), spawn = spawnWorker, processOnPage = onPage,
} = {}) {
  const queue = [];
  const idle = [];
  const workers = new Set();
  let workersUsable = typeof Worker !== 'undefined';
  let pageLanes = 0;
  let idleTimer = null;

  function endIdleWorkersLater() {
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
      if (queue.length > 0) return;
      for (const worker of idle.splice(0)) {
        worker.terminate();
        workers.delete(worker);
      }
    }, IDLE_WORKER_MS);
  }

  function runOnPage(job) {
    pageLanes += 1;
    processOnPage(job).then(job.resolve, job.reject).finally(() => {
      pageLanes -= 1;
      pump();
    });
  }

  function runOnWorker(worker, job) {
    worker.onmessage = ({ data }) => {
      if (data.error === 'no-offscreen-canvas') {
        // This web view's workers cannot draw: every photo from now on is done on the page.
        workersUsable = false;
        worker.terminate();
        workers.delete(worker);
        queue.unshift(job);
      } else {
        // A worker, once started, does the rest of the batch: its memory does not grow with the
        // photos it has searched, and one started in the middle of a batch held up the page's
        // frames for up to a quarter of a second while it loaded.
        idle.push(worker);
        if (data.error) job.reject(new Error(data.error));
        else job.resolve(data.result);
      }
      pump();
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      worker.terminate();
      workers.delete(worker);
      job.reject(new Error(event.message || 'the photo worker stopped'));
      pump();
    };
    worker.postMessage({ id: job.id, kind: job.kind, file: job.file }, handedOver(job.file));
  }

  function pump() {
    while (queue.length > 0) {
      if (workersUsable) {
        let worker = idle.pop();
        if (!worker && workers.size < size) {
          try {
            worker = spawn();
            workers.add(worker);
          } catch {
            workersUsable = false;
            continue;
          }
        }
        if (!worker) return;
        runOnWorker(worker, queue.shift());
      } else {
        if (pageLanes >= PAGE_LANES) return;
        runOnPage(queue.shift());
      }
    }
    if (idle.length === workers.size) endIdleWorkersLater();
  }

  let nextJobId = 0;
  function submit(kind, file) {
    return new Promise((resolve, reject) => {
      nextJobId += 1;
      queue.push({ id: nextJobId, kind, file, resolve, reject });
      pump();
    });
  }

  return {
    // { jpeg, thumbnail, face } for a dropped photo; rejects when it is not a readable picture.
    crop: (file) => submit('crop', file),
    // { face } (null for none) in the pixels of a small picture (a JPEG file or its bytes, which
    // are handed over), searched as it is.
    faces: (file) => submit('faces', file),
    // { thumbnail } for a picture file already processed.
    thumbnail: (file) => submit('thumbnail', file),
    size,
    get workerCount() {
      return workers.size;
    },
    close() {
      clearTimeout(idleTimer);
      for (const worker of workers) worker.terminate();
      workers.clear();
      idle.length = 0;
    },
  };
}

let sharedPool = null;

// The pool every import of this window shares, so two batches never start twice the workers.
export function photoWorkerPool() {
  sharedPool ??= createPhotoWorkerPool();
  return sharedPool;
}
