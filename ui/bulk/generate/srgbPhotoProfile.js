// Photos that carry an sRGB colour profile. Most do: the photos the import page crops are
// written with one, and so are most cameras' and phones' pictures. The desktop web view
// converts every decoded photo from its embedded profile to the screen's, pixel by pixel,
// which cost four times the JPEG decoding itself; a card's PNG holds sRGB values and an
// untagged photo is taken as sRGB, so an sRGB profile is left out before decoding. Photos
// with any other profile (a wider gamut) keep it and are converted as before.

const APP2 = 0xe2;
const SOS = 0xda;
const ICC_MARK = 'ICC_PROFILE\0';
const ICC_MARK_LENGTH = ICC_MARK.length + 2; // the mark, the chunk's number and the count of chunks

function startsWithIccMark(byteAt, at) {
  for (let i = 0; i < ICC_MARK.length; i += 1) {
    if (byteAt(at + i) !== ICC_MARK.charCodeAt(i)) return false;
  }
  return true;
}

function uint32(bytes, at) {
  return ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
}

function ascii(bytes, at, length) {
  return String.fromCharCode(...bytes.subarray(at, at + length));
}

/** The profile's description ("desc" tag, ICC 2 text or ICC 4 UTF-16 records), or "" when it has none that can be read. */
export function iccProfileDescription(profile) {
  if (profile.length < 132) return '';
  const count = uint32(profile, 128);
  for (let k = 0; k < count && 132 + 12 * (k + 1) <= profile.length; k += 1) {
    const entry = 132 + 12 * k;
    if (ascii(profile, entry, 4) !== 'desc') continue;
    const at = uint32(profile, entry + 4);
    const size = uint32(profile, entry + 8);
    if (at + size > profile.length || size < 12) return '';
    const type = ascii(profile, at, 4);
    if (type === 'desc') {
      const length = Math.min(uint32(profile, at + 8), size - 12);
      return ascii(profile, at + 12, length).replace(/\0+$/, '');
    }
    if (type === 'mluc') {
      const records = uint32(profile, at + 8);
      const texts = [];
      for (let r = 0; r < records && at + 16 + 12 * (r + 1) <= at + size; r += 1) {
        const record = at + 16 + 12 * r;
        const length = uint32(profile, record + 4);
        const start = at + uint32(profile, record + 8);
        if (start + length > at + size) continue;
        let text = '';
        for (let i = 0; i + 1 < length; i += 2) text += String.fromCharCode((profile[start + i] << 8) | profile[start + i + 1]);
        texts.push(text);
      }
      return texts.join(' ');
    }
    return '';
  }
  return '';
}

/**
 * The colour profile chunks of a JPEG's header, read through `byteAt` from its first `length`
 * bytes: `{ chunks, stop }`, where `stop` says why the walk ended — "scan" (the image data
 * begins), "end" (the bytes ran out between segments), "stray" (a byte that begins no segment),
 * "cut" (a segment runs past the bytes), "damaged" (a segment length under 2); null when the
 * bytes are no JPEG. Each chunk: its segment's `start` and `end` and its `order` in the profile.
 */
export function jpegIccChunks(byteAt, length) {
  if (length < 2 || byteAt(0) !== 0xff || byteAt(1) !== 0xd8) return null;
  const chunks = [];
  let at = 2;
  for (;;) {
    if (at + 4 > length) return { chunks, stop: 'end' };
    if (byteAt(at) !== 0xff) return { chunks, stop: 'stray' };
    const marker = byteAt(at + 1);
    if (marker === SOS) return { chunks, stop: 'scan' };
    if (marker === 0xff) {
      at += 1; // fill byte
      continue;
    }
    const size = (byteAt(at + 2) << 8) | byteAt(at + 3);
    if (size < 2) return { chunks, stop: 'damaged' };
    if (at + 2 + size > length) return { chunks, stop: 'cut' };
    if (marker === APP2 && size >= 2 + ICC_MARK_LENGTH && startsWithIccMark(byteAt, at + 4)) {
      chunks.push({ start: at, end: at + 2 + size, order: byteAt(at + 4 + ICC_MARK.length) });
    }
    at += 2 + size;
  }
}

/** Whether the profile the `chunks` (of `jpegIccChunks`) hold, in their order, is sRGB. */
export function isSrgbProfile(byteAt, chunks) {
  const ordered = [...chunks].sort((a, b) => a.order - b.order);
  const profile = [];
  for (const c of ordered) {
    for (let i = c.start + 4 + ICC_MARK_LENGTH; i < c.end; i += 1) profile.push(byteAt(i));
  }
  return /\bsRGB\b/.test(iccProfileDescription(Uint8Array.from(profile)));
}

/**
 * The JPEG's bytes without its colour profile when that profile is sRGB; any other bytes
 * (another profile, no profile, not a JPEG, damaged) come back as they are.
 */
export function withoutSrgbProfile(bytes) {
  if (!(bytes instanceof Uint8Array) || bytes.length < 4) return bytes;
  const byteAt = (i) => bytes[i];
  const header = jpegIccChunks(byteAt, bytes.length);
  if (!header || header.stop === 'damaged' || header.stop === 'cut') return bytes;
  const { chunks } = header;
  if (chunks.length === 0 || !isSrgbProfile(byteAt, chunks)) return bytes;
  const out = new Uint8Array(bytes.length - chunks.reduce((sum, c) => sum + c.end - c.start, 0));
  let from = 0;
  let to = 0;
  for (const c of chunks) {
    out.set(bytes.subarray(from, c.start), to);
    to += c.start - from;
    from = c.end;
  }
  out.set(bytes.subarray(from), to);
  return out;
}
