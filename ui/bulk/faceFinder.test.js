// The detector's input, made from a photo's pixels without a new array for each photo.
import { expect, test, vi } from 'vitest';
import * as tf from '@tensorflow/tfjs-core';
import '@tensorflow/tfjs-backend-cpu';
import { detectorInput } from './faceFinder.js';

// The WebAssembly backend as the finder meets it: its tensors hold a copy of their values,
// made as the tensor is made.
const wasmLike = { ...tf, getBackend: () => 'wasm', tensor3d: (values, shape, dtype) => tf.tensor3d(values.slice(), shape, dtype) };

// A 3 by 2 picture of distinct channel values, its alpha unlike any of them.
function picture(seed) {
  const data = Uint8Array.from({ length: 3 * 2 * 4 }, (_, i) => (i % 4 === 3 ? 255 : (seed + i * 7) % 251));
  return { data, width: 3, height: 2 };
}

test('the input is the tensor fromPixels makes, photo after photo', async () => {
  // TensorFlow's advice to install its Node.js backend.
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  await tf.setBackend('cpu');
  const first = detectorInput(wasmLike, picture(1));
  const second = detectorInput(wasmLike, picture(50));
  for (const [made, seed] of [[first, 1], [second, 50]]) {
    const expected = tf.browser.fromPixels(picture(seed));
    expect(made.shape).toEqual([2, 3, 3]);
    expect(made.dtype).toBe('int32');
    expect(await made.data()).toEqual(await expected.data());
    expected.dispose();
  }
  first.dispose();
  second.dispose();
});
