// Finds faces with the tiny face detector of face-api, on TensorFlow's WebAssembly backend.
// The model weights and the WebAssembly files ship inside the installed packages and are
// bundled with the program, so nothing is fetched from outside. Works the same in the page
// and in a photo worker: it is given pixels, never a canvas or an element.
import manifest from '@vladmandic/face-api/model/tiny_face_detector_model-weights_manifest.json';
import weightsUrl from '@vladmandic/face-api/model/tiny_face_detector_model.bin?url';
import wasmUrl from '@tensorflow/tfjs-backend-wasm/dist/tfjs-backend-wasm.wasm?url';
import wasmSimdUrl from '@tensorflow/tfjs-backend-wasm/dist/tfjs-backend-wasm-simd.wasm?url';
import wasmThreadedSimdUrl from '@tensorflow/tfjs-backend-wasm/dist/tfjs-backend-wasm-threaded-simd.wasm?url';

// The detector's square input, in pixels (a multiple of 32). 320 still frames every face of
// the hand-marked face set (288 already misses a tilted head in a group of four) and costs
// about 60 % of the work and memory of 416 (the desktop program's web view runs WebAssembly
// without threads: the page is not cross-origin isolated).
export const DETECTOR_INPUT_SIZE = 320;
// Below this confidence a rectangle is more often a patch of wall, a poster or a pattern
// than a face.
export const FACE_SCORE_THRESHOLD = 0.5;

let detector = null;

// A worker has no document: face-api, which looks for one, is told what stands in for it
// there. Only tensors go in, so no picture element is ever made.
function workerEnvironment() {
  const unavailable = () => {
    throw new Error('not available in a photo worker');
  };
  class Unavailable {}
  return {
    Canvas: OffscreenCanvas,
    CanvasRenderingContext2D: globalThis.OffscreenCanvasRenderingContext2D ?? Unavailable,
    Image: Unavailable,
    ImageData,
    Video: Unavailable,
    createCanvasElement: () => new OffscreenCanvas(1, 1),
    createImageElement: unavailable,
    createVideoElement: unavailable,
    fetch: (...args) => fetch(...args),
    readFile: unavailable,
  };
}

async function loadDetector() {
  const faceapi = await import('@vladmandic/face-api');
  const { tf } = faceapi;
  if (!faceapi.env.isBrowser() && !faceapi.env.isNodejs()) faceapi.env.setEnv(workerEnvironment());
  tf.setWasmPaths({
    'tfjs-backend-wasm.wasm': wasmUrl,
    'tfjs-backend-wasm-simd.wasm': wasmSimdUrl,
    'tfjs-backend-wasm-threaded-simd.wasm': wasmThreadedSimdUrl,
  });
  if (!(await tf.setBackend('wasm'))) throw new Error('the WebAssembly backend could not start');
  await tf.ready();
  const response = await fetch(weightsUrl);
  if (!response.ok) throw new Error(`the face model could not be read (${response.status})`);
  const weights = tf.io.decodeWeights(await response.arrayBuffer(), manifest[0].weights);
  const net = new (meanTakenOffBefore(faceapi.TinyFaceDetector))();
  net.loadFromWeightMap(weights);
  return { faceapi, tf, net };
}

// The tiny face detector, taking in pictures whose mean colour is already taken off.
// face-api takes it off itself by building a picture of the mean colour, one plane per
// channel joined along the channels, which TensorFlow's WebAssembly backend joins one pixel at
// a time in script: two thirds of every search's time, and some three hundred thousand small
// objects left for the worker's garbage collection each time.
function meanTakenOffBefore(TinyFaceDetector) {
  return class extends TinyFaceDetector {
    #config = { ...super.config, meanRgb: undefined };

    mean = super.config.meanRgb;

    get config() {
      return this.#config;
    }
  };
}

// Loads the detector once; a failed load is tried again on the next photo.
export function prepareFaceFinder() {
  detector ??= loadDetector().catch((error) => {
    detector = null;
    throw error;
  });
  return detector;
}

// The detector's input of the last picture searched. The WebAssembly backend copies a
// tensor's values into its own memory as the tensor is made, so one array serves every photo
// of a batch rather than a new one of several megabytes each.
let values = new Float32Array(0);

// The detector's input made of RGBA pixels: their red, green and blue less the model's mean
// colour, on a square whose side is the picture's longer one, the picture in its top left
// corner and the rest black (so, less the mean, minus the mean) — what face-api makes of them
// itself, padding first and taking off the mean after.
export function detectorInput(tf, pixels, mean) {
  const { data, width, height } = pixels;
  const side = Math.max(width, height);
  if (values.length !== side * side * 3) values = new Float32Array(side * side * 3);
  const [r, g, b] = mean;
  for (let y = 0; y < side; y += 1) {
    let j = y * side * 3;
    let x = 0;
    if (y < height) {
      for (let i = y * width * 4; x < width; x += 1, i += 4, j += 3) {
        values[j] = data[i] - r;
        values[j + 1] = data[i + 1] - g;
        values[j + 2] = data[i + 2] - b;
      }
    }
    for (; x < side; x += 1, j += 3) {
      values[j] = -r;
      values[j + 1] = -g;
      values[j + 2] = -b;
    }
  }
  return tf.tensor3d(values, [side, side, 3], 'float32');
}

// The faces in `pixels` ({ data: RGBA bytes, width, height }, as a canvas's getImageData
// gives), as rectangles in those pixels with their confidence, best first.
export async function findFaces(pixels) {
  const { faceapi, tf, net } = await prepareFaceFinder();
  const input = detectorInput(tf, pixels, net.mean);
  try {
    const found = await net.locateFaces(input, new faceapi.TinyFaceDetectorOptions({
      inputSize: DETECTOR_INPUT_SIZE,
      scoreThreshold: FACE_SCORE_THRESHOLD,
    }));
    return found
      .map(({ box, score }) => ({ x: box.x, y: box.y, width: box.width, height: box.height, score }))
      .sort((a, b) => b.score - a.score);
  } finally {
    input.dispose();
  }
}
