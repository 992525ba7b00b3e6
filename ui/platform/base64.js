// Bytes cross the bridge as base64 text: a JSON array of numbers would be several times
// larger and slow to build for the few-hundred-kilobyte card images written by the thousand.

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const PAD = 61; // "="
const DIGITS = Uint8Array.from(ALPHABET, (ch) => ch.charCodeAt(0));
// Every 12 bits of input become two output characters in one table look-up, stored as one
// 16-bit word in the machine's byte order.
const LITTLE_ENDIAN = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
const DIGIT_PAIRS = Uint16Array.from({ length: 4096 }, (_, n) => {
  const first = DIGITS[n >> 6];
  const second = DIGITS[n & 63];
  return LITTLE_ENDIAN ? first | (second << 8) : (first << 8) | second;
});
const ascii = new TextDecoder();

/** Encodes into an array of character codes and turns that into text once: no string is built piece by piece. */
export function bytesToBase64Portable(bytes) {
  const whole = bytes.length - (bytes.length % 3);
  const output = new Uint8Array(Math.ceil(bytes.length / 3) * 4);
  const pairs = new Uint16Array(output.buffer, 0, output.length >> 1);
  let pair = 0;
  for (let i = 0; i < whole; i += 3) {
    const bits = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    pairs[pair++] = DIGIT_PAIRS[bits >> 12];
    pairs[pair++] = DIGIT_PAIRS[bits & 4095];
  }
  const left = bytes.length - whole;
  if (left > 0) {
    const bits = (bytes[whole] << 16) | (left === 2 ? bytes[whole + 1] << 8 : 0);
    const at = pair * 2;
    output[at] = DIGITS[bits >> 18];
    output[at + 1] = DIGITS[(bits >> 12) & 63];
    output[at + 2] = left === 2 ? DIGITS[(bits >> 6) & 63] : PAD;
    output[at + 3] = PAD;
  }
  return ascii.decode(output);
}

export function base64ToBytesPortable(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Standard base64 with padding; uses the engine's own encoder where it has one. */
export function bytesToBase64(bytes) {
  return typeof bytes.toBase64 === 'function' ? bytes.toBase64() : bytesToBase64Portable(bytes);
}

export function base64ToBytes(text) {
  return typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(text) : base64ToBytesPortable(text);
}

/** Accepts what the page's writers produce: a Uint8Array, an ArrayBuffer (SheetJS "array" output) or another typed-array view. */
// Tags rather than instanceof, so bytes made in another realm (a worker, a frame) are accepted too.
export function asBytes(data) {
  const tag = Object.prototype.toString.call(data);
  if (tag === '[object Uint8Array]') return data;
  if (tag === '[object ArrayBuffer]') return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  throw new TypeError('fs.writeFile expects bytes: a Uint8Array or an ArrayBuffer');
}
