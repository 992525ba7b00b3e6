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

function startsWithIccMark(bytes, at) {
  for (let i = 0; i < ICC_MARK.length; i += 1) {
    if (bytes[at + i] !== ICC_MARK.charCodeAt(i)) return false;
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
 * The JPEG's bytes without its colour profile when that profile is sRGB; any other bytes
 * (another profile, no profile, not a JPEG, damaged) come back as they are.
 */
export function withoutSrgbProfile(bytes) {
  if (!(bytes instanceof Uint8Array) || bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return bytes;
  const chunks = [];
  let at = 2;
  while (at + 4 <= bytes.length && bytes[at] === 0xff) {
    const marker = bytes[at + 1];
    if (marker === SOS) break;
    if (marker === 0xff) {
      at += 1; // fill byte
      continue;
    }
    const length = (bytes[at + 2] << 8) | bytes[at + 3];
    if (length < 2 || at + 2 + length > bytes.length) return bytes;
    if (marker === APP2 && length >= 2 + ICC_MARK_LENGTH && startsWithIccMark(bytes, at + 4)) {
      chunks.push({ start: at, end: at + 2 + length, order: bytes[at + 4 + ICC_MARK.length] });
    }
    at += 2 + length;
  }
  if (chunks.length === 0) return bytes;
  const ordered = [...chunks].sort((a, b) => a.order - b.order);
  const profile = new Uint8Array(ordered.reduce((sum, c) => sum + c.end - c.start - 4 - ICC_MARK_LENGTH, 0));
  let filled = 0;
  for (const c of ordered) {
    profile.set(bytes.subarray(c.start + 4 + ICC_MARK_LENGTH, c.end), filled);
    filled += c.end - c.start - 4 - ICC_MARK_LENGTH;
  }
  if (!/\bsRGB\b/.test(iccProfileDescription(profile))) return bytes;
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
