// The import modules in the browser, driven by bench/importBench.js: the spreadsheet read
// of a large workbook, and photos read, searched, cropped and encoded as the page does it.
import * as XLSX from '../../ui/node_modules/xlsx/xlsx.mjs';
import { readSpreadsheet } from '../../ui/bulk/import/spreadsheetImport.js';
import { importPhotoBatch } from '../../ui/bulk/import/photoImport.js';
import { findFaces, prepareFaceFinder } from '../../ui/bulk/import/faceFinder.js';
import { processPhoto } from '../../ui/bulk/import/photoPipeline.js';
import { createPhotoWorkerPool } from '../../ui/bulk/import/photoWorkerPool.js';

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function fetchBytes(url) {
  return new Uint8Array(await (await fetch(url)).arrayBuffer());
}

async function spreadsheet(url, runs = 5) {
  const bytes = await fetchBytes(url);
  const importMs = [];
  const libraryMs = [];
  let rows = 0;
  for (let i = 0; i < runs; i += 1) {
    let start = performance.now();
    rows = readSpreadsheet(bytes, 'roster.xlsx').records.length;
    importMs.push(performance.now() - start);
    // The library alone: reading the workbook and turning the sheet into rows, nothing else.
    start = performance.now();
    const workbook = XLSX.read(bytes, { type: 'array', cellDates: true });
    XLSX.utils.sheet_to_json(workbook.Sheets[workbook.SheetNames[0]], { raw: false });
    libraryMs.push(performance.now() - start);
  }
  return { rows, importMs: median(importMs), libraryMs: median(libraryMs) };
}

// Photos of two sizes made from a real portrait: a 1200 by 1600 head-and-shoulders shot and
// a 4000 by 3000 camera frame with the person smaller among a textured scene.
async function makePhotos(portraitUrl) {
  const portrait = await createImageBitmap(new Blob([await fetchBytes(portraitUrl)]));
  const make = async (width, height, draw) => {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const c = canvas.getContext('2d');
    draw(c);
    const blob = await new Promise((r) => canvas.toBlob(r, 'image/jpeg', 0.92));
    canvas.width = 0;
    return blob;
  };
  const upright = await make(1200, 1600, (c) => c.drawImage(portrait, 0, 0, 1200, 1600));
  const wide = await make(4000, 3000, (c) => {
    for (let y = 0; y < 3000; y += 100) {
      for (let x = 0; x < 4000; x += 100) {
        c.fillStyle = `hsl(${(x * 7 + y * 3) % 360} 35% ${40 + ((x + y) % 300) / 10}%)`;
        c.fillRect(x, y, 100, 100);
      }
    }
    c.drawImage(portrait, 1400, 500, 1280, 1500);
  });
  portrait.close();
  return { upright, wide };
}

let photos;

async function photoFiles(portraitUrl, count) {
  photos ??= await makePhotos(portraitUrl);
  // Each File refers to one of two blobs, so the inputs cost no memory per photo; a few
  // bytes after the picture's end make every file, and so every kept data URL, different.
  return Array.from({ length: count }, (_, i) => new File(
    [i % 2 ? photos.wide : photos.upright, `#${i}`],
    `person_${i}.jpg`,
    { type: 'image/jpeg' },
  ));
}

// One photo at a time on the page: the cost of each step without workers.
async function photoTimes(portraitUrl, count) {
  const files = await photoFiles(portraitUrl, count);
  await prepareFaceFinder();
  const perPhoto = { upright: [], wide: [] };
  const detection = { upright: [], wide: [] };
  let faces = 0;
  for (const [i, file] of files.entries()) {
    const kind = i % 2 ? 'wide' : 'upright';
    const start = performance.now();
    const result = await processPhoto(file, {
      findFaces: async (pixels) => {
        const t = performance.now();
        const found = await findFaces(pixels);
        detection[kind].push(performance.now() - t);
        return found;
      },
    });
    perPhoto[kind].push(performance.now() - start);
    if (result.face) faces += 1;
  }
  const all = [...perPhoto.upright, ...perPhoto.wide];
  return {
    count,
    faces,
    medianMs: median(all),
    medianUprightMs: median(perPhoto.upright),
    medianWideMs: median(perPhoto.wide),
    medianDetectionMs: median([...detection.upright, ...detection.wide]),
    medianDetectionUprightMs: median(detection.upright),
    medianDetectionWideMs: median(detection.wide),
  };
}

// The disk write stands in as the host's: the bytes are taken and let go.
async function discardingSave(jpeg, { baseName }) {
  await jpeg.arrayBuffer();
  return `/bench/Photos/${baseName}.jpg`;
}

// A batch of 12-megapixel photos through `workers` photo workers; the finished gallery stays
// referenced as the page keeps it.
async function photoBatch(portraitUrl, count, workers) {
  const files = (await photoFiles(portraitUrl, count * 2)).filter((_, i) => i % 2 === 1);
  const pool = createPhotoWorkerPool({ size: workers });
  // The workers start and load the model before the clock runs, as after the first photo.
  await Promise.all(files.slice(0, workers).map((file) => pool.crop(file)));
  const start = performance.now();
  const { assets } = await importPhotoBatch(files, { pool, save: discardingSave });
  const ms = performance.now() - start;
  pool.close();
  window.importBench.gallery = assets;
  return { count: assets.length, msPerPhoto: ms / count, seconds: ms / 1000, faces: assets.filter((a) => a.status === 'AI Detected').length };
}

function release() {
  window.importBench.gallery = null;
}

window.importBench = { spreadsheet, photoTimes, photoBatch, release, gallery: null, ready: true };
