// Reading a picture file into a data URL: pictures travel inside the page as data URLs.
import { fs } from '../platform/index.js';

/** Bytes turned into text per slice, so that files of any size convert. */
export const DATA_URL_SLICE_BYTES = 8192;

/**
 * The MIME type of a picture file by the text after the last "." of its path,
 * lower-cased: "png" → "image/png"; "webp" → "image/webp" when the caller knows
 * webp (the photo lookups); everything else "image/jpeg".
 */
export function imageMimeType(path, knowsWebp = false) {
  const text = String(path ?? '');
  const dot = text.lastIndexOf('.');
  const extension = dot < 0 ? '' : text.slice(dot + 1).toLowerCase();
  if (extension === 'png') return 'image/png';
  if (knowsWebp && extension === 'webp') return 'image/webp';
  return 'image/jpeg';
}

/** Standard base64 (with padding) of the bytes, built in slices of 8,192 bytes. */
export function bytesToBase64(bytes) {
  const pieces = [];
  for (let start = 0; start < bytes.length; start += DATA_URL_SLICE_BYTES) {
    pieces.push(String.fromCharCode.apply(null, bytes.subarray(start, start + DATA_URL_SLICE_BYTES)));
  }
  return btoa(pieces.join(''));
}

/**
 * Reads the whole file and gives "data:<type>;base64,<bytes>". A failed read
 * rejects with the file system's error; the caller decides what follows.
 */
export async function readFileAsDataUrl(path, knowsWebp = false) {
  const data = await fs.readFile(path);
  const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
  return `data:${imageMimeType(path, knowsWebp)};base64,${bytesToBase64(bytes)}`;
}
