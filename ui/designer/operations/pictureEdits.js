// Picture edits of the properties panel that finish later: recolouring and
// background removal of each selected element's own picture, and "Reset".
// A result is written by id into the elements the edit started on, on the side
// it started on, as one history entry; it is dropped for an element that is
// gone, holds another picture by then, or has a newer edit of the same kind.
import { faceKey } from '../state/designerDocument.js';
import { currentElementsOf } from '../state/designerSelectors.js';

export const NO_PICTURE_MESSAGE = 'Please select or upload a photo/image first!';
export const REMOVAL_FAILED_MESSAGE = 'Could not remove background for this image.';

/** The picture an edit works on: a photo element's `photo` when it has one, else `content`. */
export const pictureOf = (el) => (el?.type === 'photo' && el.photo ? el.photo : el?.content);

/** True when the element holds no picture to remove a background from. */
export const lacksPicture = (el) => {
  const source = pictureOf(el);
  return !source || source === 'photo' || source === 'image';
};

const isDataImage = (value) => typeof value === 'string' && value.startsWith('data:image');

/** The patch that puts `picture` in place of the element's own picture. */
export const picturePatch = (el, picture) => (el.type === 'photo' ? { photo: picture, content: picture } : { content: picture });

/**
 * Writes late results into `side`: `results` maps element id to
 * { started (the picture the edit began from), patch }. Returns whether anything was written.
 */
export function commitLateResults(store, side, results) {
  const list = store.getState()[faceKey(side)].elements;
  let changed = false;
  const next = list.map((el) => {
    const result = results.get(el.id);
    if (!result || pictureOf(el) !== result.started) return el;
    changed = true;
    return { ...el, ...result.patch };
  });
  if (changed) store.actions.commitDesignChange(next, undefined, side);
  return changed;
}

/** The newest request per element and kind; older ones see `isNewest` false. */
export function createRequestCounter() {
  const latest = new Map();
  let n = 0;
  return {
    begin(ids) {
      n += 1;
      for (const id of ids) latest.set(id, n);
      return n;
    },
    isNewest: (id, token) => latest.get(id) === token,
  };
}

const selectedOf = (state) => currentElementsOf(state).filter((el) => state.selectedIds.includes(el.id));

/**
 * A colour from the picker for every selected element: `color` alone for an
 * element without a picture at once; with a picture, `color` and the picture in
 * that colour (`tint(picture, color)`) once it is made.
 */
export async function recolorSelection(store, color, { tint, requests }) {
  const state = store.getState();
  const side = state.currentSide;
  const selected = selectedOf(state);
  if (selected.length === 0) return;
  const pictured = selected.filter((el) => isDataImage(el.content));
  const plain = selected.filter((el) => !isDataImage(el.content));
  if (plain.length > 0) {
    const ids = new Set(plain.map((el) => el.id));
    const list = state[faceKey(side)].elements.map((el) => (ids.has(el.id) ? { ...el, color } : el));
    store.actions.commitDesignChange(list, undefined, side);
  }
  if (pictured.length === 0) return;
  const token = requests.begin(pictured.map((el) => el.id));
  const tinted = await Promise.all(pictured.map((el) => tint(el.content, color)));
  const results = new Map();
  pictured.forEach((el, i) => {
    if (requests.isNewest(el.id, token)) results.set(el.id, { started: pictureOf(el), patch: { color, content: tinted[i] } });
  });
  if (results.size > 0) commitLateResults(store, side, results);
}

/**
 * "✨ Remove Background" on the selection. `remove(source, sensitivity)` gives the
 * picture without its background; `alert`, `log` report.
 */
export async function removeSelectionBackground(store, { remove, requests, alert, log = console }) {
  const state = store.getState();
  if (state.bgRemovalBusy) return;
  const side = state.currentSide;
  const selected = selectedOf(state);
  const shown = selected[0];
  if (!shown || lacksPicture(shown)) {
    alert(NO_PICTURE_MESSAGE);
    return;
  }
  const targets = selected.filter((el) => !lacksPicture(el));
  const sensitivity = state.bgRemovalSensitivity ?? 30;
  store.setState({ bgRemovalBusy: true });
  try {
    const token = requests.begin(targets.map((el) => el.id));
    const outcomes = await Promise.allSettled(targets.map((el) => remove(pictureOf(el), sensitivity)));
    const results = new Map();
    let failed = false;
    outcomes.forEach((outcome, i) => {
      const el = targets[i];
      if (outcome.status === 'rejected') {
        failed = true;
        log.error('BG Removal Error:', outcome.reason);
        return;
      }
      if (!requests.isNewest(el.id, token)) return;
      const keep = el.originalContent || pictureOf(el);
      results.set(el.id, { started: pictureOf(el), patch: { ...picturePatch(el, outcome.value), originalContent: keep } });
    });
    if (results.size > 0) commitLateResults(store, side, results);
    if (failed) alert(REMOVAL_FAILED_MESSAGE);
  } finally {
    store.setState({ bgRemovalBusy: false });
  }
}

/** "Reset": each selected element with an `originalContent` gets it back as its picture (one entry). */
export function resetSelectionPictures(store) {
  const state = store.getState();
  const ids = new Set(state.selectedIds);
  let changed = false;
  const list = currentElementsOf(state).map((el) => {
    if (!ids.has(el.id) || !el.originalContent) return el;
    changed = true;
    return { ...el, ...picturePatch(el, el.originalContent) };
  });
  if (changed) store.actions.commitDesignChange(list);
}
