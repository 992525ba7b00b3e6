// Dropped photos become 1200 by 1600 JPEG portraits framed around the detected face, saved
// into the "Photos" working folder (in the dataset's subfolder when a spreadsheet was
// imported on this visit) and made into gallery entries (`PhotoAsset`).
import { fs } from '../platform/index.js';
import { bytesToBase64, imageMimeType } from '../model/readFileAsDataUrl.js';
import { isSafePathPart, workingFolder, WORKING_SUBFOLDERS } from '../model/workingFolder.js';
import { sanitizeBaseName } from './spreadsheetImport.js';
import { cropPlacement, JPEG_QUALITY, OUTPUT_BACKGROUND, OUTPUT_HEIGHT, OUTPUT_WIDTH } from './faceCrop.js';
import { adjustedCentre, adjustedDrawSize } from './photoAdjustment.js';
import { detectFace } from './faceDetection.js';
import { mapWithLimit } from './mapWithLimit.js';

export const PHOTO_STATUS = Object.freeze({
  detected: 'AI Detected',
  fallback: 'Smart Fallback',
  diskLoaded: 'Disk Loaded',
});

export const PHOTO_ZONE_ACCEPT = { 'image/*': ['.jpg', '.jpeg', '.png'] };

const TRAILING_IMAGE_EXTENSIONS = /(\.(jpe?g|png|webp|bmp|gif))+$/i;
const LAST_EXTENSION = /\.[^./]+$/;

// The name a photo is matched to its record by: 'Rahul.JPG' → 'Rahul', 'photo.jpeg.png' → 'photo'.
export function photoBaseName(fileName) {
  return String(fileName ?? '').replace(TRAILING_IMAGE_EXTENSIONS, '').trim();
}

// What the photo zone admits: any image type, or a name ending in .jpg, .jpeg or .png.
export function isDroppablePhoto(file) {
  return String(file.type ?? '').startsWith('image/') || /\.(jpe?g|png)$/i.test(file.name ?? '');
}

// How many photos are decoded, searched and cropped at a time: enough to keep the machine's
// cores busy, few enough that a batch of hundreds keeps memory flat.
export function photoConcurrency() {
  const cores = globalThis.navigator?.hardwareConcurrency || 4;
  return Math.max(2, Math.min(cores, 8));
}

// The blob's bytes and its data URL. The base64 text is built here in slices, which is
// several times faster than a file reader's round trip for photos of a few megabytes.
async function bytesAndDataUrl(blob, type) {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  return { bytes, dataUrl: `data:${type};base64,${bytesToBase64(bytes)}` };
}

// A file dropped without an image type still gets an image data URL, by its extension.
function imageBlobOf(file) {
  if (String(file.type).startsWith('image/')) return file;
  return new Blob([file], { type: imageMimeType(file.name, true) });
}

async function decodeImage(blob) {
  try {
    const bitmap = await createImageBitmap(blob);
    return { image: bitmap, width: bitmap.width, height: bitmap.height, release: () => bitmap.close() };
  } catch {
    // Formats the bitmap decoder refuses may still load as a picture element.
    const url = URL.createObjectURL(blob);
    try {
      const image = new Image();
      image.src = url;
      await image.decode();
      return { image, width: image.naturalWidth, height: image.naturalHeight, release: () => {} };
    } finally {
      URL.revokeObjectURL(url);
    }
  }
}

function createOutputCanvas() {
  const canvas = document.createElement('canvas');
  canvas.width = OUTPUT_WIDTH;
  canvas.height = OUTPUT_HEIGHT;
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.fillStyle = OUTPUT_BACKGROUND;
  context.fillRect(0, 0, OUTPUT_WIDTH, OUTPUT_HEIGHT);
  return { canvas, context };
}

// The output as JPEG bytes and as the data URL the gallery shows; the canvas is freed.
async function encodeOutput(canvas) {
  const blob = await new Promise((resolve, reject) => {
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('the photo could not be encoded'))), 'image/jpeg', JPEG_QUALITY);
  });
  canvas.width = 0;
  canvas.height = 0;
  return bytesAndDataUrl(blob, 'image/jpeg');
}

// Reads, decodes, searches and crops one photo. Rejects when the file is not a readable image.
export async function processPhotoFile(file, { detect = detectFace } = {}) {
  const blob = imageBlobOf(file);
  const [original, decoded] = await Promise.all([bytesAndDataUrl(blob, blob.type), decodeImage(blob)]);
  const originalUrl = original.dataUrl;
  try {
    const face = await detect(decoded.image, decoded.width, decoded.height);
    const place = cropPlacement(decoded.width, decoded.height, face);
    const { canvas, context } = createOutputCanvas();
    context.drawImage(decoded.image, place.x, place.y, place.width, place.height);
    decoded.release();
    const { bytes, dataUrl } = await encodeOutput(canvas);
    return { originalUrl, preview: dataUrl, jpegBytes: bytes, face };
  } finally {
    decoded.release();
  }
}

// The folder parts of the processed photos: "Photos", then the spreadsheet's base name when
// one was imported on this visit and it is a name that stays inside "Photos".
export function photoFolderParts(sheetName) {
  const sheetBase = sheetName ? sanitizeBaseName(sheetName) : '';
  return isSafePathPart(sheetBase) ? [WORKING_SUBFOLDERS.photos, sheetBase] : [WORKING_SUBFOLDERS.photos];
}

// The file name of a processed photo: its base name and ".jpg", or "photo_" and the time
// when the base is empty or would not stay inside its folder.
export function photoFileName(baseName, now = Date.now()) {
  const name = `${baseName}.jpg`;
  return baseName && isSafePathPart(name) ? name : `photo_${now}.jpg`;
}

async function ensureFolder(path) {
  if (!(await fs.exists(path))) await fs.mkdir(path, { recursive: true });
}

// Writes a processed photo; gives its full path, or null when it could not be written.
export async function savePhotoJpeg(bytes, { sheetName, baseName, now = Date.now() }) {
  try {
    const folderParts = photoFolderParts(sheetName);
    await ensureFolder(await workingFolder(WORKING_SUBFOLDERS.photos));
    const folder = await workingFolder(...folderParts);
    await ensureFolder(folder);
    const path = await workingFolder(...folderParts, photoFileName(baseName, now));
    await fs.writeFile(path, bytes);
    console.log('Photo Save: Saved successfully →', path);
    return path;
  } catch (error) {
    console.error('Photo Save: FAILED —', error?.message, error);
    return null;
  }
}

// Processes a batch a few photos at a time. Each finished photo becomes a `PhotoAsset`;
// the list comes back in the order the photos finished. A file that is not a readable image
// is left out and named in `failed`, so the batch always ends.
export async function importPhotoBatch(files, { sheetName = '', concurrency = photoConcurrency(), detect } = {}) {
  const assets = [];
  const failed = [];
  await mapWithLimit(files, concurrency, async (file, position) => {
    let processed;
    try {
      processed = await processPhotoFile(file, { detect });
    } catch (error) {
      console.error('Photo Import: could not read', file.name, error);
      failed.push(file.name);
      return;
    }
    const baseName = photoBaseName(file.name);
    const savedPath = await savePhotoJpeg(processed.jpegBytes, { sheetName, baseName });
    assets.push({
      id: Date.now() + position,
      name: file.name,
      preview: processed.preview,
      originalUrl: processed.originalUrl,
      status: processed.face ? PHOTO_STATUS.detected : PHOTO_STATUS.fallback,
      idMatched: baseName,
      savedPath,
    });
  });
  return { assets, failed };
}

function loadPicture(source) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.crossOrigin = 'anonymous';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('the photo could not be loaded'));
    image.src = source;
  });
}

// Renders a photo again from its original with the crop dialog's zoom, turn and offset.
export async function renderAdjustedPhoto(photo, { zoom, rotation, offset }) {
  const image = await loadPicture(photo.originalUrl || photo.preview);
  const { canvas, context } = createOutputCanvas();
  const centre = adjustedCentre(offset);
  const size = adjustedDrawSize(image.naturalWidth, image.naturalHeight, zoom);
  context.translate(centre.x, centre.y);
  context.rotate((rotation * Math.PI) / 180);
  context.drawImage(image, -size.width / 2, -size.height / 2, size.width, size.height);
  return encodeOutput(canvas);
}

// Where an adjusted photo is written: over its own saved file (as a ".jpg" beside it when
// it was saved under another extension), else where the automatic crop would have put it.
export async function saveAdjustedPhoto(photo, bytes, { sheetName }) {
  if (photo.savedPath) {
    const path = photo.savedPath.replace(LAST_EXTENSION, '') + '.jpg';
    await fs.writeFile(path, bytes);
    return path;
  }
  const path = await savePhotoJpeg(bytes, { sheetName, baseName: photoBaseName(photo.name) });
  if (!path) throw new Error('the adjusted photo could not be written');
  return path;
}
