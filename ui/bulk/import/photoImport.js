// Dropped photos become 1200 by 1600 JPEG portraits framed around the detected face, saved
// into the "Photos" working folder (in the dataset's subfolder when a spreadsheet was
// imported on this visit) and made into gallery entries (`PhotoAsset`). The work itself runs
// in the photo workers (photoWorkerPool.js); in the desktop program the host decodes, crops
// and encodes each JPEG on its own threads, and the workers only search its small picture
// for the face.
import { fs, hostDoesPhotoWork, paths, photoWork } from '../../platform/index.js';
import { imageMimeType } from '../../model/readFileAsDataUrl.js';
import { isSafePathPart, workingFolder, WORKING_SUBFOLDERS } from '../../model/workingFolder.js';
import { sanitizeBaseName } from './spreadsheetFiles.js';
import {
  cropPlacement, DETECTION_MAX_SIDE, JPEG_QUALITY, OUTPUT_BACKGROUND, OUTPUT_HEIGHT, OUTPUT_WIDTH, THUMBNAIL_HEIGHT,
  THUMBNAIL_WIDTH,
} from './faceCrop.js';
import { adjustedCentre, adjustedDrawSize } from './photoAdjustment.js';
import { mapWithLimit } from './mapWithLimit.js';
import { newPhotoId } from './photoId.js';
import { photoWorkerCount, photoWorkerPool } from './photoWorkerPool.js';
import { canvasToJpeg, createCanvas, THUMBNAIL_QUALITY, thumbnailOf } from './photoPipeline.js';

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

// A file dropped without an image type still gets an image type, by its extension.
function imageBlobOf(file) {
  if (String(file.type).startsWith('image/')) return file;
  return new Blob([file], { type: imageMimeType(file.name, true) });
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

const isArrayBuffer = (data) => Object.prototype.toString.call(data) === '[object ArrayBuffer]';

async function bytesOf(data) {
  if (data instanceof Blob) return new Uint8Array(await data.arrayBuffer());
  return isArrayBuffer(data) ? new Uint8Array(data) : data;
}

// The folder the processed photos of a spreadsheet go to, created with its parents when
// missing; its full path.
export async function preparePhotoFolder(sheetName) {
  const folderParts = photoFolderParts(sheetName);
  await ensureFolder(await workingFolder(WORKING_SUBFOLDERS.photos));
  const folder = await workingFolder(...folderParts);
  await ensureFolder(folder);
  return folder;
}

// Writes a processed photo (a JPEG Blob, or its bytes as a photo worker gives them); gives its
// full path, or null when it could not be written. A batch passes its `folder` (the promise
// of `preparePhotoFolder`), so that each photo costs one call to the host rather than six;
// when writing there fails (the folder was removed meanwhile), the folder is made again.
export async function savePhotoJpeg(data, { sheetName, baseName, now = Date.now(), folder = null }) {
  try {
    const bytes = await bytesOf(data);
    const name = photoFileName(baseName, now);
    if (folder) {
      try {
        const path = await paths.join(await folder, name);
        await fs.writeFile(path, bytes);
        console.log('Photo Save: Saved successfully →', path);
        return path;
      } catch {
        // Made again below.
      }
    }
    const path = await paths.join(await preparePhotoFolder(sheetName), name);
    await fs.writeFile(path, bytes);
    console.log('Photo Save: Saved successfully →', path);
    return path;
  } catch (error) {
    console.error('Photo Save: FAILED —', error?.message, error);
    return null;
  }
}

// A picture held by the page as an address its elements can show. Object URLs hold the
// bytes once, outside the script's heap; they are given back with `releasePhotoUrls`.
function pictureUrl(picture) {
  return URL.createObjectURL(picture instanceof Blob ? picture : new Blob([picture], { type: 'image/jpeg' }));
}

const PICTURE_KEYS = Object.freeze(['preview', 'thumbnail']);
// The pictures only the import page shows (the gallery); whoever else reads a photo takes its
// `preview` or its saved file.
export const PAGE_PICTURE_KEYS = Object.freeze(['thumbnail']);

function windowPictureUrls(photos, keys) {
  const urls = new Set();
  for (const photo of photos ?? []) {
    for (const key of keys) {
      const url = photo?.[key];
      if (typeof url === 'string' && url.startsWith('blob:')) urls.add(url);
    }
  }
  return urls;
}

// Gives back the pictures of photos that are gone from the gallery and the root (`keys`: only
// those pictures).
export function releasePhotoUrls(photos, keys = PICTURE_KEYS) {
  for (const url of windowPictureUrls(photos, keys)) URL.revokeObjectURL(url);
}

// Gives back the pictures that the photos `before` held and the photos `after` no longer hold.
export function releaseReplacedPhotoUrls(before, after) {
  const kept = windowPictureUrls(after, PICTURE_KEYS);
  for (const url of windowPictureUrls(before, PICTURE_KEYS)) {
    if (!kept.has(url)) URL.revokeObjectURL(url);
  }
}

// The gallery entry of a processed photo. A photo saved to disk is held as its path and its
// thumbnail only (whoever needs the full picture reads the file); one that could not be
// saved keeps its processed JPEG (a Blob or its bytes) in memory as `preview`. The dropped
// file stays `original`, as the file it is: the crop dialog makes an address of it only
// while it is open, so thousands of photos hold no address of a 12-megapixel picture each.
export function photoAsset({ file, jpeg, thumbnail, face, savedPath, baseName }) {
  return {
    id: newPhotoId(),
    name: file.name,
    preview: savedPath ? null : pictureUrl(jpeg),
    thumbnail: pictureUrl(thumbnail),
    original: file,
    status: face ? PHOTO_STATUS.detected : PHOTO_STATUS.fallback,
    idMatched: baseName,
    savedPath,
  };
}

// Gives back the memory of a photo's bytes once they are written (and, for a photo kept in
// memory, copied into its Blob): a worker's bytes arrive handed over, which the page's
// garbage collection does not count, so without this they piled up for hundreds of photos.
function releaseBytes(data) {
  if (isArrayBuffer(data) && typeof data.transfer === 'function' && data.byteLength > 0) data.transfer(0);
}

// The region of a photo that fills the card photo, in the photo's pixels: what `cropPlacement`
// draws onto the 1200 by 1600 output, seen from the photo's side.
export function cropBox(width, height, face) {
  const place = cropPlacement(width, height, face);
  return {
    x: -place.x / place.scale,
    y: -place.y / place.scale,
    width: OUTPUT_WIDTH / place.scale,
    height: OUTPUT_HEIGHT / place.scale,
  };
}

const looksLikeJpeg = (file) => /^image\/jpe?g$/i.test(file.type ?? '') || /\.jpe?g$/i.test(file.name ?? '');

// One photo through the host: its small picture searched in a photo worker, then the box
// around the face cropped, encoded and written by the host. Null when the host does not read
// this photo (not a JPEG it decodes, such as a CMYK one, or too many held): the workers then
// process it as in a browser.
async function cropOnHost(file, { pool, baseName, folder }) {
  let opened;
  try {
    opened = await photoWork.open(file, { side: DETECTION_MAX_SIDE });
  } catch (error) {
    console.warn('Photo Import: the host does not read', file.name, '—', error?.message ?? error);
    return null;
  }
  let face = null;
  try {
    // Handed to the worker as bytes: a Blob made here per photo would be held by the web
    // view's network process until the page's garbage collection came round, a hundred
    // kilobytes for every photo of the batch.
    const found = await pool.faces(opened.small);
    if (found.face) {
      const kx = opened.width / opened.smallWidth;
      const ky = opened.height / opened.smallHeight;
      face = { x: found.face.x * kx, y: found.face.y * ky, width: found.face.width * kx, height: found.face.height * ky };
    }
  } catch (error) {
    console.warn('Face search failed; the photo is centred:', error?.message ?? error);
  }
  let path = '';
  try {
    path = await paths.join(await folder(), photoFileName(baseName));
  } catch {
    // Written below as a photo that could not be saved where it belongs.
  }
  const cropped = await photoWork.crop({
    handle: opened.handle,
    box: cropBox(opened.width, opened.height, face),
    width: OUTPUT_WIDTH,
    height: OUTPUT_HEIGHT,
    quality: Math.round(JPEG_QUALITY * 100),
    thumbnail: { width: THUMBNAIL_WIDTH, height: THUMBNAIL_HEIGHT, quality: Math.round(THUMBNAIL_QUALITY * 100) },
    path,
  });
  const thumbnail = new Blob([cropped.thumbnail], { type: 'image/jpeg' });
  if (cropped.path) {
    console.log('Photo Save: Saved successfully →', cropped.path);
    return { savedPath: cropped.path, jpeg: null, thumbnail, face };
  }
  return { savedPath: null, unsaved: cropped.jpeg, thumbnail, face };
}

// Processes a batch in the photo workers; at most twice as many photos as there are workers
// are under way (processed and waiting to be written), so a batch of thousands keeps memory
// flat. Each finished photo becomes a `PhotoAsset`; the list comes back in the order the
// photos finished. A file that is not a readable picture is left out and named in `failed`,
// so the batch always ends. `onProgress(done, total)` follows every finished file.
export async function importPhotoBatch(files, {
  sheetName = '', pool = photoWorkerPool(), onProgress, save = savePhotoJpeg,
} = {}) {
  const list = Array.from(files);
  const assets = [];
  const failed = [];
  let done = 0;
  const lanes = Math.max(2, (pool.size ?? photoWorkerCount()) * 2);
  let folderMade = null;
  // Made once the first photo is ready; a failure there is each photo's own to report.
  const folder = () => {
    if (!folderMade) {
      folderMade = preparePhotoFolder(sheetName);
      folderMade.catch(() => {});
    }
    return folderMade;
  };
  const onHost = hostDoesPhotoWork();
  await mapWithLimit(list, lanes, async (file) => {
    const baseName = photoBaseName(file.name);
    try {
      if (onHost && looksLikeJpeg(file)) {
        const processed = await cropOnHost(file, { pool, baseName, folder });
        if (processed?.savedPath) {
          assets.push(photoAsset({ file, ...processed, baseName }));
          return;
        }
        if (processed) {
          // The host could not write it: written as any photo is, or else kept in memory.
          const savedPath = await save(processed.unsaved, { sheetName, baseName, folder: folder() });
          assets.push(photoAsset({ file, ...processed, jpeg: processed.unsaved, savedPath, baseName }));
          return;
        }
      }
      let processed;
      try {
        processed = await pool.crop(imageBlobOf(file));
      } catch (error) {
        console.error('Photo Import: could not read', file.name, error);
        failed.push(file.name);
        return;
      }
      const savedPath = await save(processed.jpeg, { sheetName, baseName, folder: folder() });
      assets.push(photoAsset({ file, ...processed, savedPath, baseName }));
      releaseBytes(processed.jpeg);
    } catch (error) {
      console.error('Photo Import: could not process', file.name, error);
      failed.push(file.name);
    } finally {
      done += 1;
      onProgress?.(done, list.length);
    }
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

// The full picture the crop dialog starts from: the dropped original, else the processed
// photo, else the saved file (a photo reloaded from disk, or one held by its path only).
async function adjustmentSource(photo) {
  if (photo.original instanceof Blob) {
    const url = URL.createObjectURL(photo.original);
    return { url, release: () => URL.revokeObjectURL(url) };
  }
  if (photo.preview) return { url: photo.preview, release: () => {} };
  if (!photo.savedPath) throw new Error('the photo has no picture to adjust');
  const bytes = await fs.readFile(photo.savedPath);
  const blobUrl = URL.createObjectURL(new Blob([bytes], { type: imageMimeType(photo.savedPath, true) }));
  return { url: blobUrl, release: () => URL.revokeObjectURL(blobUrl) };
}

// Renders a photo again from its original with the crop dialog's zoom, turn and offset:
// the 1200 by 1600 JPEG and its thumbnail, as Blobs.
export async function renderAdjustedPhoto(photo, { zoom, rotation, offset }) {
  const source = await adjustmentSource(photo);
  let image;
  try {
    image = await loadPicture(source.url);
  } finally {
    source.release();
  }
  const canvas = createCanvas(OUTPUT_WIDTH, OUTPUT_HEIGHT);
  const context = canvas.getContext('2d');
  context.imageSmoothingQuality = 'high';
  context.fillStyle = OUTPUT_BACKGROUND;
  context.fillRect(0, 0, OUTPUT_WIDTH, OUTPUT_HEIGHT);
  const centre = adjustedCentre(offset);
  const size = adjustedDrawSize(image.naturalWidth, image.naturalHeight, zoom);
  context.translate(centre.x, centre.y);
  context.rotate((rotation * Math.PI) / 180);
  context.drawImage(image, -size.width / 2, -size.height / 2, size.width, size.height);
  const jpeg = await canvasToJpeg(canvas, JPEG_QUALITY);
  const thumbnail = await thumbnailOf(canvas, OUTPUT_WIDTH, OUTPUT_HEIGHT);
  canvas.width = 0;
  canvas.height = 0;
  return { jpeg, thumbnail };
}

// Where an adjusted photo is written: over its own saved file (as a ".jpg" beside it when
// it was saved under another extension), else where the automatic crop would have put it.
export async function saveAdjustedPhoto(photo, jpeg, { sheetName }) {
  if (photo.savedPath) {
    const path = photo.savedPath.replace(LAST_EXTENSION, '') + '.jpg';
    await fs.writeFile(path, await bytesOf(jpeg));
    return path;
  }
  const path = await savePhotoJpeg(jpeg, { sheetName, baseName: photoBaseName(photo.name) });
  if (!path) throw new Error('the adjusted photo could not be written');
  return path;
}
