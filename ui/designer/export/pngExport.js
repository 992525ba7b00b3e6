// PNG export of the card sides: each side captured from the card canvas at two,
// three or four times the design size, without selection outlines, grid or
// safe-area guide, and saved where the user picks (a browser download when the
// dialog or the write is not available or fails).
import { captureNodeToPng } from '../../model/captureNodeToPng.js';
import { base64ToBytes } from '../../platform/base64.js';
import { dialog, fs } from '../../platform/index.js';
import { browserDownload } from './offerDownload.js';
import { withCanvasPrepared } from '../canvas/captureHiding.js';
import { dialogStartPath, noteExportSaved } from './dialogFolder.js';

export const SIDE_SWITCH_WAIT_MS = 150;
export const SELECTION_CLEAR_WAIT_MS = 80;
export const CANVAS_NOT_FOUND = 'Canvas element not found!';
export const EXPORT_FAILED_PREFIX = 'Export PNG failed: ';

/** The resolution options, in the order shown. */
export const PNG_EXPORT_SCALES = Object.freeze([
  Object.freeze({ scale: 3, label: '🌟 300 DPI High Quality (Recommended for Print)', description: 'Ultra sharp 3x crisp rendering' }),
  Object.freeze({ scale: 4, label: '🔥 600 DPI Ultra HD (Maximum Detail)', description: 'Extreme 4x fine details' }),
  Object.freeze({ scale: 2, label: '⚡ 150 DPI Standard (Screen / Web)', description: 'Smaller file size for quick sharing' }),
]);

/** The side options, in the order shown; "current" names the side on show. */
export function pngExportSideOptions(currentSide) {
  return [
    { side: 'current', label: `Current (${currentSide === 'back' ? 'BACK' : 'FRONT'})` },
    { side: 'front', label: 'Front Only' },
    { side: 'back', label: 'Back Only' },
    { side: 'both', label: 'Both Sides' },
  ];
}

/** The number a file name and the busy label show: always 100 times the scale. */
export const dpiNumber = (scale) => Math.round(scale * 100);

/** "Card_" + FRONT or BACK + "_" + 100 × scale + "DPI_" + the time in milliseconds + ".png". */
export function pngExportFileName(side, scale, timeMs) {
  return `Card_${side === 'back' ? 'BACK' : 'FRONT'}_${dpiNumber(scale)}DPI_${timeMs}.png`;
}

/** The message after at least one side was saved, listing where. */
export function pngExportSavedMessage(paths) {
  return `✨ High-Quality PNG Saved Successfully! ✅\n\nSaved Path:\n${paths.join('\n')}`;
}

export const exportBusyLabel = (scale) => ` Exporting ${dpiNumber(scale)} DPI PNG...`;

/** The ground under the card: the side's plain colour, white without one or for a gradient. */
export function captureGround(bg) {
  return typeof bg === 'string' && bg !== '' && !bg.includes('gradient') ? bg : '#ffffff';
}

const defaultDeps = () => ({
  wait: (ms) => new Promise((resolve) => { setTimeout(resolve, ms); }),
  findCanvas: () => document.querySelector('.card-studio-canvas'),
  capture: (canvas, settings) => captureNodeToPng(canvas, settings),
  alert: (text) => window.alert(text),
  saveDialog: (options) => dialog.save(options),
  writeFile: (path, bytes) => fs.writeFile(path, bytes),
  download: (fileName, dataUrl) => browserDownload(fileName, dataUrl, { isDataUrl: true }),
});

async function exportSide(store, side, scale, deps) {
  if (store.getState().currentSide !== side) {
    store.actions.switchSide(side);
    await deps.wait(SIDE_SWITCH_WAIT_MS);
  }
  const canvas = deps.findCanvas();
  if (!canvas) throw new Error(CANVAS_NOT_FOUND);
  const remembered = store.getState().selectedIds;
  store.selection.clear();
  let dataUrl;
  try {
    await deps.wait(SELECTION_CLEAR_WAIT_MS);
    const face = store.getState()[side === 'back' ? 'backFace' : 'frontFace'];
    dataUrl = await withCanvasPrepared(canvas, {}, (prepared) => deps.capture(prepared, {
      scale, backgroundColor: captureGround(face?.bg), allowTaint: true,
    }));
  } finally {
    store.selection.select(remembered);
  }
  const fileName = pngExportFileName(side, scale, store.now());
  const label = side === 'back' ? 'BACK' : 'FRONT';
  try {
    const path = await deps.saveDialog({
      title: `Save High-Res PNG (${label} Side)`,
      defaultPath: await dialogStartPath('export', fileName),
      filters: [{ name: 'PNG Image', extensions: ['png'] }],
    });
    if (!path) return null;
    await deps.writeFile(path, base64ToBytes(dataUrl.slice(dataUrl.indexOf(',') + 1)));
    await noteExportSaved(path);
    return { path, side };
  } catch (error) {
    console.warn('Native save failed, downloading the image instead:', error);
    deps.download(fileName, dataUrl);
    return { path: fileName, side };
  }
}

/**
 * Exports the chosen side ("current", "front", "back" or "both": front, then
 * back) at the chosen scale. Reports through messages; a side saved before a
 * failure stays saved. `overrides` replace the page's services in tests.
 */
export async function exportCardPng(store, scale = 3, side = 'current', overrides = {}) {
  const deps = { ...defaultDeps(), ...overrides };
  store.setState({ pngExporting: true });
  try {
    const sides = side === 'both' ? ['front', 'back']
      : [side === 'front' || side === 'back' ? side : store.getState().currentSide];
    const results = [];
    for (const s of sides) {
      const result = await exportSide(store, s, scale, deps);
      if (result) results.push(result);
    }
    if (results.length > 0) {
      deps.alert(pngExportSavedMessage(results.map((r) => r.path)));
      store.setState({ pngExportOpen: false });
    }
  } catch (error) {
    console.error('Export PNG failed:', error);
    deps.alert(`${EXPORT_FAILED_PREFIX}${error instanceof Error ? error.message : String(error)}`);
  } finally {
    store.setState({ pngExporting: false });
  }
}
