// Merging the selected elements into one picture element: the card canvas is
// captured with only them shown, at twice the design size on a transparent
// ground, and the merge box is cut out of the capture.
import { captureNodeToPng } from '../../model/captureNodeToPng.js';
import { loadImage } from './removeBackground.js';
import { withCanvasPrepared } from '../canvas/captureHiding.js';
import { mergeBox } from './mergeBox.js';
import { randomSuffix } from './elementClipboard.js';
import { faceKey } from '../state/designerDocument.js';

export const MERGE_SCALE = 2;
export const MERGE_TOO_FEW_MESSAGE = 'Please select at least 2 layers to merge (Ctrl+Click or drag selection). / 2 ya usse zyada layers select karein.';
export const MERGE_FAILED_PREFIX = 'Layer merge failed: ';

/** Cuts `box` (design pixels) out of a capture made at `scale`, as a PNG data URL. */
export async function cropCapture(captureUrl, box, scale = MERGE_SCALE) {
  const image = await loadImage(captureUrl);
  const canvas = document.createElement('canvas');
  canvas.width = box.width * scale;
  canvas.height = box.height * scale;
  const ctx = canvas.getContext('2d');
  ctx.drawImage(image, box.left * scale, box.top * scale, canvas.width, canvas.height, 0, 0, canvas.width,
    canvas.height);
  return canvas.toDataURL('image/png');
}

const defaultCapture = (canvas) => captureNodeToPng(canvas, { scale: MERGE_SCALE, backgroundColor: null });

/**
 * The whole merge on the store. `deps` (for tests): `capture(canvas)` → PNG data
 * URL, `crop(url, box)` → PNG data URL, `alert(text)`, `findCanvas()`.
 */
export async function mergeLayers(store, deps = {}) {
  const {
    capture = defaultCapture,
    crop = cropCapture,
    alert = (text) => window.alert(text),
    findCanvas = () => document.querySelector('.card-studio-canvas'),
  } = deps;
  const start = store.getState();
  if (start.mergeBusy) return;
  if (start.selectedIds.length < 2) {
    alert(MERGE_TOO_FEW_MESSAGE);
    return;
  }
  const side = start.currentSide;
  const startElements = start[faceKey(side)].elements;
  const merged = startElements.filter((el) => start.selectedIds.includes(el.id));
  if (merged.length < 2) return;
  store.setState({ mergeBusy: true });
  try {
    const box = mergeBox(merged, start.dimensions);
    const canvas = findCanvas();
    if (!canvas) return;
    const ids = merged.map((el) => el.id);
    const shot = await withCanvasPrepared(canvas, { keepIds: ids, hideBackgroundImage: true, transparent: true },
      capture);
    const content = await crop(shot, box);
    const element = {
      id: `merged_${store.now()}_${randomSuffix(store.random)}`,
      type: 'image',
      content,
      x: box.left,
      y: box.top,
      width: box.width,
      height: box.height,
      borderRadius: 0,
      rotation: 0,
    };
    // The side may have changed meanwhile: the picture goes to the side the merge
    // started on, and only while every merged element is still there.
    const latest = store.getState()[faceKey(side)].elements;
    const positions = ids.map((id) => latest.findIndex((el) => el.id === id));
    if (positions.some((i) => i < 0)) return;
    const at = Math.min(...positions);
    const next = latest.filter((el) => !ids.includes(el.id));
    next.splice(at, 0, element);
    store.actions.commitDesignChange(next, undefined, side);
    if (store.getState().currentSide === side) store.selection.select([element.id]);
  } catch (error) {
    console.error('Layer merge failed:', error);
    alert(`${MERGE_FAILED_PREFIX}${error?.message ?? error}`);
  } finally {
    store.setState({ mergeBusy: false });
  }
}
