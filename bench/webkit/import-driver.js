// Runs inside the desktop program's own page (passed as its automation script): imports
// batches of 12-megapixel photos through the application's own photo workers and file
// writes, and reports each batch's wall time, the page's longest frame while it ran, and
// when it starts and ends (the benchmark samples memory in between).
import { importPhotoBatch } from '../../ui/bulk/import/photoImport.js';
import { createPhotoWorkerPool, photoWorkerCount } from '../../ui/bulk/import/photoWorkerPool.js';

const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
const config = window.plixBenchConfig;
const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

addEventListener('error', (e) => report({ type: 'page-error', message: String(e.message) }));
addEventListener('unhandledrejection', (e) => report({ type: 'page-error', message: String(e.reason?.message ?? e.reason) }));

async function dashboardShown(timeoutMs) {
  const started = performance.now();
  while (performance.now() - started < timeoutMs) {
    if (/Total Records/.test(document.getElementById('root')?.innerText ?? '')) return true;
    await sleep(20);
  }
  return false;
}

// A 4000 by 3000 camera frame with the portrait in it; every file of a batch refers to it
// with a few bytes of its own after the picture's end, so the inputs cost no memory per photo.
async function cameraFrame() {
  const bytes = Uint8Array.from(atob(config.portrait), (c) => c.charCodeAt(0));
  const portrait = await createImageBitmap(new Blob([bytes], { type: 'image/jpeg' }));
  const canvas = document.createElement('canvas');
  canvas.width = 4000;
  canvas.height = 3000;
  const c = canvas.getContext('2d');
  for (let y = 0; y < 3000; y += 100) {
    for (let x = 0; x < 4000; x += 100) {
      c.fillStyle = `hsl(${(x * 7 + y * 3) % 360} 35% ${40 + ((x + y) % 300) / 10}%)`;
      c.fillRect(x, y, 100, 100);
    }
  }
  c.drawImage(portrait, 1400, 500, 1280, 1500);
  const blob = await new Promise((r) => canvas.toBlob(r, 'image/jpeg', 0.92));
  canvas.width = 0;
  return blob;
}

// What the batch was doing, for placing its long frames: photos done, workers started, ended
// and answering.
function batchEvents(workers = {}) {
  return { spawned: -Infinity, ended: -Infinity, answered: -Infinity, ...workers, started: performance.now(), done: 0 };
}

// The page's longest frame while `run` goes on, from the gaps between animation frames, and
// each frame over 100 ms placed among the batch's events (ms since the batch began, photos
// done, ms since a worker last started, ended and answered).
async function withFrameWatch(events, run) {
  let last = performance.now();
  let longest = 0;
  let over100 = 0;
  const longFrames = [];
  let watching = true;
  const tick = (now) => {
    const gap = now - last;
    longest = Math.max(longest, gap);
    if (gap > 100) {
      over100 += 1;
      const since = (t) => (Number.isFinite(t) ? Math.round(now - t) : null);
      longFrames.push({
        at: Math.round(now - events.started), gap: Math.round(gap), done: events.done,
        sinceSpawn: since(events.spawned), sinceEnd: since(events.ended), sinceAnswer: since(events.answered),
      });
    }
    last = now;
    if (watching) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  try {
    return { ...(await run()), longestFrameMs: longest, framesOver100: over100, longFrames };
  } finally {
    watching = false;
  }
}

let gallery = null;

// `workers` 0 stands for as many as the import itself starts on this machine.
async function batch(frame, count, requested, label) {
  const workers = requested || photoWorkerCount();
  gallery = null;
  await sleep(1500);
  const files = Array.from({ length: count }, (_, i) => new File([frame, `#${label}${i}`], `${label}_${i}.jpg`, { type: 'image/jpeg' }));
  let events = batchEvents();
  const spawnWatched = () => {
    const worker = new Worker(config.workerUrl, { type: 'module' });
    events.spawned = performance.now();
    const terminate = worker.terminate.bind(worker);
    worker.terminate = () => {
      events.ended = performance.now();
      terminate();
    };
    worker.addEventListener('message', () => { events.answered = performance.now(); });
    return worker;
  };
  const pool = createPhotoWorkerPool({ size: workers, spawn: spawnWatched });
  // The workers start and load the face model before the clock runs.
  await Promise.all(files.slice(0, workers).map((file) => pool.crop(file)));
  report({ type: 'start', label, count, workers });
  const started = performance.now();
  // The clock starts with the batch; the workers' times run on from their start.
  events = batchEvents(events);
  const result = await withFrameWatch(events, async () => {
    const onProgress = (done) => { events.done = done; };
    const { assets, failed } = await importPhotoBatch(files, { pool, sheetName: `${label}.xlsx`, onProgress });
    return { assets, failed };
  });
  const ms = performance.now() - started;
  gallery = result.assets;
  report({
    type: 'result', label, count, workers, ms,
    saved: gallery.filter((a) => a.savedPath).length,
    faces: gallery.filter((a) => a.status === 'AI Detected').length,
    failed: result.failed.length,
    longestFrameMs: result.longestFrameMs,
    framesOver100: result.framesOver100,
    longFrames: result.longFrames,
  });
  // Ended after the report, so that the benchmark's last look at the workers' CPU time is
  // taken while they still run.
  await sleep(300);
  pool.close();
  // What the program still holds once the batch is over and its workers are ended: memory
  // that stays here grew with the batch and was never given back.
  await sleep(3000);
  report({ type: 'settled', label });
}

async function run() {
  const dashboard = await dashboardShown(20000);
  await sleep(500);
  report({
    type: 'ready', dashboard, userAgent: navigator.userAgent,
    offscreenCanvas: typeof OffscreenCanvas !== 'undefined', cores: navigator.hardwareConcurrency,
  });
  const frame = await cameraFrame();
  for (const [label, count, workers] of config.runs) {
    if (count > 0) await batch(frame, count, workers, label);
  }
  report({ type: 'done' });
}

run().catch((e) => report({ type: 'error', message: String(e?.stack ?? e) }));
