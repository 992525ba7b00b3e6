// Runs inside the desktop program's own page (passed as its automation script): waits for the
// application's dashboard, then runs the generator's own loop (generateCards with the off-screen
// card builder and the real file system) over generated records, each with a 1200 × 1600 photo
// of its own, a QR code and a barcode, front and back, and reports each run's timings through
// the automation channel. The program's side of the benchmark samples its memory meanwhile.
import { bytesToBase64 } from '../../ui/platform/base64.js';
import { fs } from '../../ui/platform/index.js';
import { createOffscreenCardBuilder } from '../../ui/bulk/buildOffscreenCard.jsx';
import { generateCards } from '../../ui/bulk/generateCards.js';
import { createGenerationJob } from '../../ui/bulk/generationJob.js';

const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
const config = window.plixBenchConfig ?? { sizes: [100] };
const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

addEventListener('error', (e) => report({ type: 'page-error', message: String(e.message) }));
addEventListener('unhandledrejection', (e) => report({ type: 'page-error', message: String(e.reason?.message ?? e.reason) }));

const design = {
  name: 'Benchmark card',
  dimensions: { width: 350, height: 500 },
  orientation: 'portrait',
  front: {
    bg: 'linear-gradient(180deg, #fde68a, #1e3a8a)',
    elements: [
      { id: 'name', type: 'text', x: 20, y: 20, width: 310, height: 50, content: '{Name}', fontSize: 30, bold: true, color: '#111111' },
      { id: 'photo', type: 'photo', x: 20, y: 90, width: 150, height: 200, content: 'PHOTO' },
      { id: 'roll', type: 'text', x: 190, y: 250, width: 140, height: 30, content: 'Roll: {Roll}', fontSize: 16 },
      { id: 'qr', type: 'qr', x: 190, y: 90, width: 140, height: 140, content: '{Roll}' },
      { id: 'barcode', type: 'barcode', x: 20, y: 320, width: 310, height: 70, content: '{Roll}' },
    ],
  },
  back: {
    bg: '#ffffff',
    elements: [
      { id: 'back_note', type: 'text', x: 20, y: 20, width: 310, height: 60, content: 'If found, return to the school office.\nHolder: {Name}', fontSize: 16 },
      { id: 'back_qr', type: 'qr', x: 105, y: 120, width: 140, height: 140, content: '{Roll}' },
      { id: 'back_barcode', type: 'barcode', x: 40, y: 320, width: 270, height: 70, content: '{Roll}' },
    ],
  },
};

/** A few distinct 1200 × 1600 JPEGs as bytes. */
async function basePhotos(count) {
  const list = [];
  for (let v = 0; v < count; v += 1) {
    const canvas = document.createElement('canvas');
    canvas.width = 1200;
    canvas.height = 1600;
    const ctx = canvas.getContext('2d');
    const g = ctx.createLinearGradient(0, 0, 1200, 1600);
    g.addColorStop(0, `hsl(${v * 40}, 70%, 60%)`);
    g.addColorStop(1, `hsl(${v * 40 + 120}, 70%, 30%)`);
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, 1200, 1600);
    ctx.fillStyle = '#f5d0b5';
    ctx.beginPath();
    ctx.ellipse(600, 700, 330, 430, 0, 0, Math.PI * 2);
    ctx.fill();
    const blob = await new Promise((resolve) => { canvas.toBlob(resolve, 'image/jpeg', 0.9); });
    list.push(new Uint8Array(await blob.arrayBuffer()));
  }
  return list;
}

/** Record i's own photo: a base photo with a comment naming the record, so no two records share one picture. */
function photoOf(bases, i) {
  const base = bases[i % bases.length];
  const note = new TextEncoder().encode(`record ${i}`);
  const bytes = new Uint8Array(base.length + 4 + note.length);
  bytes.set([0xff, 0xd8, 0xff, 0xfe, 0, note.length + 2]);
  bytes.set(note, 6);
  bytes.set(base.subarray(2), 6 + note.length);
  return `data:image/jpeg;base64,${bytesToBase64(bytes)}`;
}

async function dashboardShown(timeoutMs) {
  const started = performance.now();
  while (performance.now() - started < timeoutMs) {
    if (/Total Records/.test(document.getElementById('root')?.innerText ?? '')) return true;
    await sleep(20);
  }
  return false;
}

async function runOnce(n, bases) {
  const dataset = `bench${n}`;
  const records = Array.from({ length: n }, (_, i) => ({
    Name: `Student ${i + 1}`, Roll: `STU-${100000 + i}`, Class: String(1 + (i % 12)), plix_id: `rec_${dataset}_${i}`,
  }));
  const findRecordPhoto = Object.assign(async (record) => photoOf(bases, Number(record.plix_id.split('_').pop())), { clearCache() {} });
  const job = createGenerationJob();
  const stamps = [];
  const update = job.update;
  job.update = (patch) => {
    if ('progress' in patch) stamps.push(performance.now());
    update(patch);
  };
  const builder = createOffscreenCardBuilder({
    width: 350, height: 500, fieldMap: {}, dataColumns: ['Name', 'Roll', 'Class'], findRecordPhoto,
  });
  const started = performance.now();
  let heapPeak = 0;
  const heapTimer = setInterval(() => { if (performance.memory) heapPeak = Math.max(heapPeak, performance.memory.usedJSHeapSize); }, 200);
  try {
    const result = await generateCards({
      records,
      exportMode: 'both',
      design,
      frontElements: design.front.elements,
      backElements: design.back.elements,
      customFields: [],
      fieldMap: {},
      dataColumns: ['Name', 'Roll', 'Class'],
      job,
      findRecordPhoto,
      builder,
      ask: async () => true,
      alert: (text) => report({ type: 'page-error', message: text }),
    });
    const total = performance.now() - started;
    const intervals = stamps.map((t, k) => (k === 0 ? t - started : t - stamps[k - 1]));
    const errors = job.entries().filter((e) => e.type === 'error').slice(0, 3).map((e) => e.msg);
    return { n, total, intervals, result, errors, folder: job.getState().outputFolder };
  } finally {
    clearInterval(heapTimer);
    builder.dispose();
  }
}

async function run() {
  const dashboard = await dashboardShown(20000);
  await sleep(500);
  report({ type: 'ready', dashboard, elements: document.getElementsByTagName('*').length, userAgent: navigator.userAgent });
  const bases = await basePhotos(8);
  await runOnce(5, bases); // warm-up
  for (const n of config.sizes) {
    report({ type: 'start', n });
    const measured = await runOnce(n, bases);
    const written = (await fs.readDir(measured.folder)).filter((entry) => entry.name.endsWith('.png')).length;
    report({ type: 'result', ...measured, written });
    // Each run's files are removed before the next; the last run's stay for the program's side to count.
    if (n !== config.sizes[config.sizes.length - 1]) await fs.remove(measured.folder, { recursive: true });
  }
  report({ type: 'done' });
}

run().catch((e) => report({ type: 'error', message: String(e?.stack ?? e) }));
