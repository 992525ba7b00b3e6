// The detector's input, made from a photo's pixels as face-api would make it (padded to a
// square, the model's mean colour taken off), without a new array for each photo.
import { expect, test, vi } from 'vitest';
import * as tf from '@tensorflow/tfjs-core';
import '@tensorflow/tfjs-backend-cpu';
import { detectorInput } from './faceFinder.js';

const MEAN = [122.782, 117.001, 104.298];

// A picture of distinct channel values, its alpha unlike any of them.
function picture(width, height, seed) {
  const data = Uint8Array.from({ length: width * height * 4 }, (_, i) => (i % 4 === 3 ? 255 : (seed + i * 7) % 251));
  return { data, width, height };
}

// face-api's own steps: the picture's channels, padded with black below or to the right up
// to a square, less the mean.
function expected(pixels) {
  return tf.tidy(() => {
    const side = Math.max(pixels.width, pixels.height);
    const padded = tf.pad(tf.cast(tf.browser.fromPixels(pixels), 'float32'), [[0, side - pixels.height], [0, side - pixels.width], [0, 0]]);
    return tf.sub(padded, tf.tensor1d(MEAN));
  });
}

test('the input is face-api\'s own, landscape, portrait and square, photo after photo', async () => {
  // TensorFlow's advice to install its Node.js backend.
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  await tf.setBackend('cpu');
  // The backend copies a tensor's values as it is made, as the WebAssembly backend does; the
  // array the finder fills is then free for the next photo.
  const copying = { ...tf, tensor3d: (values, shape, dtype) => tf.tensor3d(values.slice(), shape, dtype) };
  const pictures = [picture(5, 3, 1), picture(3, 5, 50), picture(4, 4, 9), picture(5, 3, 77)];
  const made = pictures.map((pixels) => detectorInput(copying, pixels, MEAN));
  for (const [i, pixels] of pictures.entries()) {
    const want = expected(pixels);
    expect(made[i].shape).toEqual(want.shape);
    expect(made[i].dtype).toBe('float32');
    const got = await made[i].data();
    const values = await want.data();
    for (let k = 0; k < values.length; k += 1) expect(got[k]).toBeCloseTo(values[k], 4);
    want.dispose();
    made[i].dispose();
  }
});
