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
// about 60 % of the work and memory of 416, which in the desktop program's web view (no
// WebAssembly threads there: the page is not cross-origin isolated) is a third of each
// photo's time.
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
  const net = new faceapi.TinyFaceDetector();
  net.loadFromWeightMap(weights);
  return { faceapi, tf, net };
}

// Loads the detector once; a failed load is tried again on the next photo.
export function prepareFaceFinder() {
  detector ??= loadDetector().catch((error) => {
    detector = null;
    throw error;
  });
  return detector;
}

// The red, green and blue of the last picture searched, as the detector takes them in. The
// WebAssembly backend copies a tensor's values into its own memory as the tensor is made, so
// one array serves every photo of a batch: `tf.browser.fromPixels` makes a new one of 6 MB
// for each, which piled up in every worker until its garbage collection came round.
let channels = new Int32Array(0);

// The detector's input: the tensor `tf.browser.fromPixels` makes of RGBA pixels.
export function detectorInput(tf, pixels) {
  if (tf.getBackend() !== 'wasm') return tf.browser.fromPixels(pixels);
  const { data, width, height } = pixels;
  const count = width * height;
  if (channels.length !== count * 3) channels = new Int32Array(count * 3);
  for (let i = 0, j = 0; i < count; i += 1, j += 3) {
    channels[j] = data[i * 4];
    channels[j + 1] = data[i * 4 + 1];
    channels[j + 2] = data[i * 4 + 2];
  }
  return tf.tensor3d(channels, [height, width, 3], 'int32');
}

// The faces in `pixels` ({ data: RGBA bytes, width, height }, as a canvas's getImageData
// gives), as rectangles in those pixels with their confidence, best first.
export async function findFaces(pixels) {
  const { faceapi, tf, net } = await prepareFaceFinder();
  const input = detectorInput(tf, pixels);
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
