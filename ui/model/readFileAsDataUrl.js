// Reading a picture file into a data URL: pictures travel inside the page as data URLs.
import { fs } from '../platform/index.js';
import { base64ToBytes, bytesToBase64 } from '../platform/base64.js';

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

// The engine's own encoder where it has one: a photo of a few megabytes is turned into text
// for every card the generator builds.
export { bytesToBase64 };

/**
 * Reads the whole file and gives "data:<type>;base64,<bytes>". A failed read
 * rejects with the file system's error; the caller decides what follows.
 */
export async function readFileAsDataUrl(path, knowsWebp = false) {
  const data = await fs.readFile(path);
  const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
  return `data:${imageMimeType(path, knowsWebp)};base64,${bytesToBase64(bytes)}`;
}

/** A Blob's or File's bytes as a data URL of its own type; rejects when it cannot be read. */
export function blobAsDataUrl(blob) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error ?? new Error('The file could not be read.'));
    reader.readAsDataURL(blob);
  });
}

/** A data URL's bytes and type (JPEG when it names none), or null for any other address. */
export function dataUrlBytes(source) {
  if (typeof source !== 'string' || !source.startsWith('data:')) return null;
  const comma = source.indexOf(',');
  const type = /^data:([^;,]+)/.exec(source)?.[1] ?? 'image/jpeg';
  const bytes = source.slice(0, comma).endsWith(';base64')
    ? base64ToBytes(source.slice(comma + 1))
    : new TextEncoder().encode(decodeURIComponent(source.slice(comma + 1)));
  return { bytes, type };
}
