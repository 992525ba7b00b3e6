// The off-screen card builder: one record's sides built as plain page elements in a small
// capture document of their own, captured at twice the design size and encoded as PNG.
// Everything a card shows is decoded before the capture (never a fixed wait): photos once,
// at the size their frame is captured at; barcodes drawn once per value; pictures and the
// face's background image decoded ahead. The front and back of a record are captured from
// one render, so the capture library's own fixed start-up cost is paid once per record.
import JsBarcode from 'jsbarcode';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { captureNodeToCanvas } from '../../model/captureNodeToPng.js';
import { createCaptureDocument, imagesSettled } from '../../model/captureDocument.js';
import { isImagePlaceholder, isShapedPhoto, isSignaturePicture, numberOrDefault, textOrDefault } from '../../model/cardElement.js';
import { decodedPhoto } from '../../model/decodedPhoto.js';
import { createKeptPictures } from '../../model/keptPictures.js';
import { blobAsDataUrl, dataUrlBytes } from '../../model/readFileAsDataUrl.js';
import { needsPhotoProcessing } from '../../model/photoFitting.js';
import { drawFramedPhoto } from '../../model/framedPhotoDrawing.js';
import OffscreenCardFace, { barcodeText, captureFillColor, elementText } from './OffscreenCardFace.jsx';
import { createCardWorkers } from './cardWorkers.js';
import { drawPhotoCover } from './photoCover.js';
import { withoutSrgbProfile } from './srgbPhotoProfile.js';

/** Image pixels per design pixel of a written card. */
export const CAPTURE_SCALE = 2;
/** Space between the sides of one record in the capture document, CSS pixels. */
const SIDE_GAP = 8;

const barcodes = createKeptPictures(64);

/** JsBarcode's CODE128 drawing of a text on a canvas of its own (bar width 2, height 100), or null when refused. */
export function barcodeCanvas(text) {
  return barcodes.get(text, () => {
    const canvas = document.createElement('canvas');
    try {
      JsBarcode(canvas, text, { format: 'CODE128', displayValue: false, margin: 0 });
      return canvas;
    } catch {
      return null;
    }
  });
}

/** Frees a canvas's pixels now rather than when it is collected. */
function releaseCanvas(canvas) {
  canvas.width = 0;
  canvas.height = 0;
}

function pictureSettled(src) {
  if (typeof src !== 'string' || src === '') return Promise.resolve(false);
  const image = new Image();
  image.src = src;
  return image.decode().then(() => true, () => false);
}

function frameSize(el) {
  const w = Number(el.width) || 0;
  const h = Number(el.height) || 0;
  if (isShapedPhoto(el)) return { width: Math.min(w, h), height: Math.min(w, h) };
  return { width: w, height: h };
}

/**
 * A photo's pixels as a picture a canvas can draw, and a way to let them go. A photo given as
 * a data URL is decoded from its bytes: a picture loaded by address stays in the web view's
 * image cache, fully decoded (7.7 MB for 1200 by 1600), long after its card is written, and
 * with a photo of its own per record that cache grew by hundreds of megabytes over a run.
 */
async function decodePhoto(source, width, height) {
  const data = typeof createImageBitmap === 'function' ? dataUrlBytes(source) : null;
  if (data) {
    const bitmap = await createImageBitmap(new Blob([withoutSrgbProfile(data.bytes)], { type: data.type }));
    return { picture: bitmap, release: () => bitmap.close() };
  }
  const { picture } = await decodedPhoto(source, width, height);
  return { picture, release: () => {} };
}

/**
 * How a photo element frames its photo when it does more than cover its frame (a shape, a
 * zoom, a shift, an outline or rounded corners): drawFramedPhoto's settings; null for a frame
 * the photo simply covers.
 */
function photoFraming(source, el) {
  if (!needsPhotoProcessing(source, el)) return null;
  return {
    shape: textOrDefault(el.photoShape, 'rect'),
    zoom: numberOrDefault(el.photoScale, 1),
    shiftX: numberOrDefault(el.photoX, 0, true),
    shiftY: numberOrDefault(el.photoY, 0, true),
    borderWidth: numberOrDefault(el.photoBorderWidth, 0, true),
    borderColor: textOrDefault(el.photoBorderColor, '#000000'),
    cornerRadius: numberOrDefault(el.borderRadius, 0, true),
  };
}

/**
 * The photo in its frame on a canvas of the frame's captured size: covering it, top-centre
 * aligned, or framed as `frame` says (cut to its shape, its outline drawn at the capture's own
 * scale); made by a card worker where there is one, else on the page.
 */
async function photoCanvas(source, el, scale, workers, frame) {
  const size = frameSize(el);
  const cw = Math.max(1, Math.round(size.width * scale));
  const ch = Math.max(1, Math.round(size.height * scale));
  const data = workers ? dataUrlBytes(source) : null;
  if (data) {
    const fitted = await workers.fitPhoto(data.bytes, data.type, cw, ch, document, frame ? { frame, scale } : null);
    if (fitted) return fitted;
  }
  const zoom = Math.max(1, Number(frame?.zoom) || 1);
  const { picture, release } = await decodePhoto(source, cw * zoom, ch * zoom);
  try {
    const canvas = document.createElement('canvas');
    canvas.width = cw;
    canvas.height = ch;
    if (frame) drawFramedPhoto(canvas.getContext('2d'), picture, cw, ch, frame, scale);
    else drawPhotoCover(canvas.getContext('2d'), picture, cw, ch);
    return canvas;
  } finally {
    release();
  }
}

/** Fitted photos kept between the photo check of a record and its build, by source and frame. */
const fittedFrames = createKeptPictures(8);

function framedPhoto(source, el, scale, workers) {
  const size = frameSize(el);
  const frame = photoFraming(source, el);
  const key = `${Math.round(size.width * scale)}x${Math.round(size.height * scale)} ${frame ? JSON.stringify(frame) : 'cover'} ${source}`;
  const answer = fittedFrames.get(key, () => photoCanvas(source, el, scale, workers, frame));
  answer.catch(() => fittedFrames.forget(key));
  return answer;
}

/** What a photo element shows: `{ canvas }` of its fitted picture, or null ("NO PHOTO"). */
async function preparePhoto(source, el, scale, workers) {
  if (typeof source !== 'string' || source === '') return null;
  try {
    return { canvas: await framedPhoto(source, el, scale, workers) };
  } catch {
    return null;
  }
}

/**
 * A builder for one generation run. `width` and `height`: the card in design pixels;
 * `fieldMap`, `hiddenFieldIds`, `dataColumns`: the page's; `findRecordPhoto`: the
 * run's photo lookup (generator form). `build(sides)` builds the given sides of one
 * record — `[{ face, elements, record, mainPhoto }]` — and resolves to one PNG per
 * side (a Blob, or a data URL where the page cannot make Blobs), each 2W by 2H
 * pixels. Several builds may run at once, each in a capture document of its own.
 * With `encodeOnHost` each side comes as its plain pixels instead, `{ width, height,
 * pixels }` (RGBA), for the desktop host to encode as it writes the file
 * (`fs.writePngPixels`): encoding there runs on the host's threads, not the web view's.
 */
export function createOffscreenCardBuilder({
  width, height, fieldMap = {}, hiddenFieldIds = [], dataColumns = [], findRecordPhoto = async () => null,
  scale = CAPTURE_SCALE, encodeOnHost = false,
}) {
  const w = Math.max(1, Math.round(Number(width) || 0));
  const h = Math.max(1, Math.round(Number(height) || 0));
  const free = [];
  const all = [];
  const hidden = new Set(hiddenFieldIds ?? []);
  const workers = createCardWorkers();

  function acquire() {
    if (free.length > 0) return free.pop();
    const place = createCaptureDocument({ width: 2 * w + SIDE_GAP + 16, height: h + 16 });
    place.root = createRoot(place.container);
    all.push(place);
    return place;
  }

  async function prepareSide({ face, elements, record, mainPhoto }) {
    const list = Array.isArray(elements) ? elements : [];
    const waits = [];
    if (face && typeof face.bgImg === 'string' && face.bgImg !== '') waits.push(pictureSettled(face.bgImg));
    const pictures = await Promise.all(list.map(async (el) => {
      if (!el || typeof el !== 'object') return null;
      if (el.type === 'photo') {
        const source = mainPhoto || await findRecordPhoto(record, el.id);
        return preparePhoto(source, el, scale, workers);
      }
      if (el.type === 'barcode') return barcodeCanvas(barcodeText(el, record, fieldMap, list));
      if (el.type === 'signature') {
        const text = elementText(el, record, fieldMap, list);
        if (isSignaturePicture(text)) waits.push(pictureSettled(text));
      }
      if (el.type === 'image' && !isImagePlaceholder(el)) waits.push(pictureSettled(el.content));
      return null;
    }));
    await Promise.all(waits);
    return pictures;
  }

  async function build(sides) {
    const prepared = await Promise.all(sides.map(prepareSide));
    const place = acquire();
    try {
      flushSync(() => place.root.render(
        <div style={{ position: 'relative', width: sides.length * (w + SIDE_GAP), height: h }}>
          {sides.map((side, k) => (
            <OffscreenCardFace
              key={k}
              left={k * (w + SIDE_GAP)}
              face={side.face}
              width={w}
              height={h}
              elements={Array.isArray(side.elements) ? side.elements : []}
              record={side.record}
              fieldMap={fieldMap}
              hiddenFieldIds={hidden}
              dataColumns={dataColumns}
              pictures={prepared[k]}
              scale={scale}
            />
          ))}
        </div>,
      ));
      const wrapper = place.container.firstElementChild;
      await imagesSettled(wrapper);
      const pw = Math.round(w * scale);
      const ph = Math.round(h * scale);
      const left = (k) => Math.round(k * (w + SIDE_GAP) * scale);
      const fills = sides.map((side) => captureFillColor(side.face));
      if (encodeOnHost && fills.every((fill) => fill === fills[0])) {
        // One fill for every side: the capture is drawn on it and each side's pixels are read
        // from it as they are, with no canvas of its own per side (2.6 MB each, zeroed, drawn
        // and read again).
        const canvas = await captureNodeToCanvas(wrapper, { scale, backgroundColor: fills[0], allowTaint: true });
        try {
          const ctx = canvas.getContext('2d');
          return sides.map((side, k) => ({ width: pw, height: ph, pixels: ctx.getImageData(left(k), 0, pw, ph).data }));
        } finally {
          releaseCanvas(canvas);
        }
      }
      const canvas = await captureNodeToCanvas(wrapper, { scale, backgroundColor: null, allowTaint: true });
      const parts = sides.map((side, k) => {
        const part = place.document.createElement('canvas');
        part.width = pw;
        part.height = ph;
        // Its pixels are read back once, for the encoder.
        const ctx = part.getContext('2d', { willReadFrequently: true });
        ctx.fillStyle = fills[k];
        ctx.fillRect(0, 0, pw, ph);
        ctx.drawImage(canvas, left(k), 0, pw, ph, 0, 0, pw, ph);
        return part;
      });
      releaseCanvas(canvas); // the whole capture's pixels are not needed past this point
      // Each side's canvas is let go as soon as its pixels are read: waiting for the garbage
      // collector kept several records' worth of them alive at once.
      if (encodeOnHost) {
        return parts.map((part) => {
          const pixels = part.getContext('2d').getImageData(0, 0, pw, ph).data;
          releaseCanvas(part);
          return { width: pw, height: ph, pixels };
        });
      }
      return await Promise.all(parts.map(async (part) => {
        try {
          return await workers.encode(part);
        } finally {
          releaseCanvas(part);
        }
      }));
    } finally {
      flushSync(() => place.root.render(null));
      free.push(place);
    }
  }

  /** True when the photo can be decoded (fitted to the side's first photo frame, kept for its build). */
  async function readablePhoto(photo, elements = []) {
    if (typeof photo !== 'string' || photo === '') return false;
    const el = (Array.isArray(elements) ? elements : []).find((e) => e && e.type === 'photo')
      ?? { type: 'photo', width: 1, height: 1 };
    try {
      await framedPhoto(photo, el, scale, workers);
      return true;
    } catch {
      return false;
    }
  }

  function dispose() {
    for (const place of all) {
      place.root.unmount();
      place.dispose();
    }
    all.length = 0;
    free.length = 0;
    workers.dispose();
  }

  return { build, readablePhoto, dispose };
}

/**
 * One side of one record as a PNG data URL of twice the card's design size: the
 * elements (custom fields included) filled from the record, on the face's
 * background; `mainPhoto` shown in every photo frame when given, else each frame's
 * own lookup. `context`: `{ width, height, fieldMap, hiddenFieldIds, dataColumns, findRecordPhoto }`.
 */
export async function buildOffscreenCard(elements, record, face, mainPhoto, context) {
  const builder = createOffscreenCardBuilder(context);
  try {
    const [png] = await builder.build([{ face, elements, record, mainPhoto }]);
    if (typeof png === 'string') return png;
    return await blobAsDataUrl(png);
  } finally {
    builder.dispose();
  }
}
