// A photo's data URL with its sRGB colour profile turned off. The desktop web view converts
// every photo that carries a profile to the screen's profile as it decodes it, which on a sheet
// of a thousand cards cost more than laying out all the cards. An untagged photo is taken as
// sRGB, so for an sRGB profile that conversion changes nothing. The profile's segments are
// renamed into comments in place: the URL keeps its length, and only the few base64 letters that
// hold the renamed marker bytes change, whatever the photo's size.
import { isSrgbProfile, jpegIccChunks } from '../bulk/generate/srgbPhotoProfile.js';

const JPEG_DATA_URL = /^data:image\/(jpeg|jpg|pjpeg)(;[^,;]*)*;base64,/i;
const BASE64_LETTERS = /^[A-Za-z0-9+/]*$/;
const COM = 0xfe;
// The header is read in steps of this many bytes until its segments end (most fit in the first).
const HEADER_STEP = 48 * 1024;

/**
 * The ICC chunks of a JPEG's header (`bytes`, a binary string that may hold only its start):
 * `{ chunks }` when the header's segments end within it, `{ more: true }` when they run on past
 * its end, null when the bytes are no JPEG or the header is damaged.
 */
function iccChunks(bytes, complete) {
  const header = jpegIccChunks((i) => bytes.charCodeAt(i), bytes.length);
  if (!header) return null;
  if (header.stop === 'scan') return { chunks: header.chunks };
  if (header.stop === 'end' || header.stop === 'cut') return complete ? null : { more: true };
  return null;
}

/**
 * `url` with the sRGB colour profile of its JPEG turned off, when it is a base64 JPEG data URL
 * whose profile is sRGB; any other value (another profile, no profile, another kind of picture
 * or address, a damaged photo) comes back as it is.
 */
export function withoutSrgbProfileUrl(url) {
  if (typeof url !== 'string') return url;
  const head = JPEG_DATA_URL.exec(url);
  if (!head) return url;
  const from = head[0].length;
  const payloadLength = url.length - from;
  let found = null;
  let bytes = '';
  for (let step = HEADER_STEP; !found; step *= 2) {
    const letters = Math.min(payloadLength, Math.ceil(step / 3) * 4);
    const complete = letters === payloadLength;
    const text = url.slice(from, from + letters);
    if (!BASE64_LETTERS.test(complete ? text.replace(/={1,2}$/, '') : text)) return url;
    try {
      bytes = atob(text);
    } catch {
      return url;
    }
    found = iccChunks(bytes, complete);
    if (!found) return url;
    if (found.more) found = null;
  }
  if (found.chunks.length === 0) return url;
  if (!isSrgbProfile((i) => bytes.charCodeAt(i), found.chunks)) return url;

  // Each renamed marker byte changes the four letters of its three-byte group.
  const groups = new Map();
  for (const chunk of found.chunks) {
    const group = Math.floor((chunk.start + 1) / 3);
    const three = groups.get(group) ?? Array.from(bytes.slice(group * 3, group * 3 + 3), (c) => c.charCodeAt(0));
    three[chunk.start + 1 - group * 3] = COM;
    groups.set(group, three);
  }
  let out = '';
  let done = from;
  for (const group of [...groups.keys()].sort((a, b) => a - b)) {
    const letters = from + group * 4;
    out += url.slice(done, letters) + btoa(String.fromCharCode(...groups.get(group)));
    done = letters + 4;
  }
  return url.slice(0, from) + out + url.slice(done);
}
