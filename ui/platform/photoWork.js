// The desktop host's photo plug-in: the pixel work of the photo import on the host's own
// threads (libjpeg-turbo) instead of the web view's decoder. `open` hands the host a dropped
// JPEG's bytes and answers its small picture for the face finder while the host holds the
// photo; `crop` has the held photo's box resampled, encoded, written and its thumbnail made.
import { invokeBridge, invokeBridgeForBytes, invokeBridgeWithBytes } from './bridge.js';
import { base64ToBytes } from './base64.js';

/**
 * `photo`: the JPEG file (a Blob) or its bytes.
 * { handle, width, height, small: JPEG bytes at most `side` pixels on its longer side, smallWidth, smallHeight }.
 */
export async function open(photo, { side }) {
  if (!(photo instanceof Blob)) return opened(await invokeBridgeWithBytes('plugin:photo|open', { side }, photo));
  // Read here: the web view cannot hand the host a Blob as a request's body (WebKitGTK
  // crashes reading it), only bytes. Given back as soon as they are sent, rather than when
  // the page's garbage collection comes round: a batch reads megabytes for every photo.
  const buffer = await photo.arrayBuffer();
  try {
    return opened(await invokeBridgeWithBytes('plugin:photo|open', { side }, new Uint8Array(buffer)));
  } finally {
    if (typeof buffer.transfer === 'function') buffer.transfer(0);
  }
}

// The small picture is read apart, as bytes, rather than in the answer to the photo's bytes:
// that answer is text the page parses, and a hundred kilobytes of picture in each, as in any
// text, piled up over a batch of thousands until the page's garbage collection came round.
async function opened(answer) {
  return { ...answer, small: await invokeBridgeForBytes('plugin:photo|small', { handle: answer.handle }) };
}

/**
 * Crops the held photo: `box` (its pixels as shown) to `width` by `height` at `quality`
 * (1 to 100), written to `path`. { path, thumbnail: bytes }, or, when the write failed,
 * { path: null, jpeg: bytes, writeError, thumbnail }.
 */
export async function crop({ handle, box, width, height, quality, thumbnail, path }) {
  const answer = await invokeBridge('plugin:photo|crop', { handle, box, width, height, quality, thumbnail, path });
  return {
    ...answer,
    thumbnail: base64ToBytes(answer.thumbnail),
    jpeg: answer.jpeg ? base64ToBytes(answer.jpeg) : null,
  };
}
