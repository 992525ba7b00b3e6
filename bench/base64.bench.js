// How long one megabyte of card image takes to cross the bridge as base64, each way.
// Run: node bench/base64.bench.js
import {
  base64ToBytes,
  base64ToBytesPortable,
  bytesToBase64,
  bytesToBase64Portable,
} from '../ui/platform/base64.js';

const MEGABYTE = 1 << 20;
const ROUNDS = 30;

const bytes = new Uint8Array(MEGABYTE);
for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 2654435761) >>> 24;
const text = bytesToBase64(bytes);

function medianMs(run) {
  for (let i = 0; i < 3; i += 1) run(); // warm-up
  const times = [];
  for (let i = 0; i < ROUNDS; i += 1) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const rows = [
  ['encode (used)', () => bytesToBase64(bytes)],
  ['decode (used)', () => base64ToBytes(text)],
  ['encode (portable table)', () => bytesToBase64Portable(bytes)],
  ['decode (portable atob)', () => base64ToBytesPortable(text)],
];
for (const [name, run] of rows) {
  console.log(`${name.padEnd(34)} ${medianMs(run).toFixed(2)} ms per MB (median of ${ROUNDS})`);
}
