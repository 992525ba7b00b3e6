// The designer's operations on the store, named as the rest of the designer
// calls them. Each reads the latest state when it runs; undoable changes go
// through `commitDesignChange`, one history entry per operation.
import { currentElementsOf, primarySelectedIdOf, selectedElementOf } from './designerSelectors.js';
import { faceKey, BACKGROUND_FIELDS } from './designerDocument.js';
import { fromDisplayUnit, toDisplayUnit } from '../toolbar/displayUnit.js';
import { presetDimensions } from '../toolbar/cardSizePresets.js';
import { toggleOrientation } from '../operations/toggleOrientation.js';
import {
  imageElement, newElement, photoElement, photoShapePreset, signatureElement,
} from '../operations/elementCreation.js';
import {
  copiedElements, deletedSelection, duplicatedElements, pastedElements,
} from '../operations/elementClipboard.js';
import { alignmentPatch } from '../operations/alignElement.js';
import { mergeLayers } from '../operations/mergeLayers.js';
import { loadImage, removeBackground } from '../operations/removeBackground.js';
import { blobAsDataUrl } from '../../model/readFileAsDataUrl.js';
import { rotationFromPointer } from '../canvas/rotationGesture.js';
import { toEditableShape } from '../../model/shapeGeometry.js';

/** Takes the keyboard focus from a field being typed in, so that its value is finished first. */
export function releaseTypingFocus(doc = document) {
  const active = doc.activeElement;
  if (!active || active === doc.body) return;
  const tag = active.tagName;
  if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || active.isContentEditable) active.blur();
}

/** The alert shown when a chosen file is not a picture the page can draw. */
export const unreadableImageMessage = (fileName) => `"${fileName}" could not be read as an image.`;


/**
 * The file as a data URL once the page has decoded it as a picture, else null
 * after an alert. `decode` (for tests) loads the picture.
 */
export async function readImageFile(file, { alert = (text) => window.alert(text), decode = loadImage } = {}) {
  try {
    const url = await blobAsDataUrl(file);
    await decode(url);
    return url;
  } catch {
    alert(unreadableImageMessage(file?.name ?? ''));
    return null;
  }
}

const NO_CLICK_TOOLS = ['erase', 'marquee', 'brush'];

export function createDesignerActions(store) {
  const state = () => store.getState();
  const elements = () => currentElementsOf(state());

  const actions = {
    switchSide(side) {
      if (side !== 'front' && side !== 'back') return;
      store.setState({ currentSide: side, selectedIds: [] });
    },
    setCurrentElementsLive(list) {
      const key = faceKey(state().currentSide);
      store.setState((s) => ({ [key]: { ...s[key], elements: list } }));
    },
    commitDesignChange(list, patch, side) {
      store.history.commit(list, patch, side);
    },
    setFaceBackground(field, value, side) {
      if (!BACKGROUND_FIELDS.includes(field)) return;
      store.history.commit(undefined, { [field]: value }, side);
    },
    undoDesign: () => { store.history.undo(); },
    redoDesign: () => { store.history.redo(); },
    toDisplayUnit: (px) => toDisplayUnit(px, state().unit),
    fromDisplayUnit: (value) => fromDisplayUnit(value, state().unit),
    /** The size fields write the card's width or height directly, without a history entry. */
    setCardSize(field, px) {
      if (field !== 'width' && field !== 'height') return;
      store.setState((s) => ({ dimensions: { ...s.dimensions, [field]: px } }));
    },
    setUnit(unit) { store.setState({ unit }); },
    applySizePreset(preset) {
      const dimensions = presetDimensions(preset, state().orientation);
      if (dimensions) store.history.commit(undefined, { dimensions });
    },
    toggleOrientation() {
      const s = state();
      const next = toggleOrientation(elements(), s.dimensions, s.orientation);
      store.history.commit(next.elements, { dimensions: next.dimensions, orientation: next.orientation });
    },

    appendElements(added) {
      if (added.length === 0) return;
      store.history.commit([...elements(), ...added]);
      store.selection.select(added.map((el) => el.id));
    },
    createElement(type, shapeKind) {
      const el = newElement(type, shapeKind, store.now());
      if (el) actions.appendElements([el]);
    },
    addPhotoElement(shape) {
      actions.appendElements([photoElement(shape, store.now())]);
    },
    applyShapePreset(shape) {
      actions.updateSelectedElements(photoShapePreset(shape));
    },
    async addImageFromFile(file) {
      if (!file) return;
      const url = await readImageFile(file);
      if (url) actions.appendElements([imageElement(url, store.now())]);
    },
    async addSignatureFromFile(file) {
      if (!file) return;
      const url = await readImageFile(file);
      if (url) actions.appendElements([signatureElement(url, store.now())]);
    },
    /** A chosen background picture becomes the shown side's `bgImg` (one history entry). */
    async setBackgroundImageFromFile(file) {
      if (!file) return;
      const side = state().currentSide;
      const url = await readImageFile(file);
      if (url) actions.setFaceBackground('bgImg', url, side);
    },

    updateElement(id, patch, commit = true) {
      const list = elements();
      if (!list.some((el) => el.id === id)) return;
      const next = list.map((el) => (el.id === id ? { ...el, ...patch } : el));
      if (commit) store.history.commit(next);
      else actions.setCurrentElementsLive(next);
    },
    updateSelectedElements(patch, commit = true) {
      const { selectedIds } = state();
      if (selectedIds.length === 0) return;
      const list = elements();
      const next = list.map((el) => (selectedIds.includes(el.id) ? { ...el, ...patch } : el));
      if (commit) store.history.commit(next);
      else actions.setCurrentElementsLive(next);
    },
    handleElementClick(element, event) {
      event?.stopPropagation?.();
      releaseTypingFocus();
      const s = state();
      if (NO_CLICK_TOOLS.includes(s.currentTool)) return;
      if (event?.ctrlKey || event?.metaKey) {
        store.selection.toggle(element.id);
        return;
      }
      store.selection.select([element.id]);
      if (s.currentTool === 'pen') {
        const latest = elements().find((el) => el.id === element.id);
        if (latest && !(Array.isArray(latest.points) && latest.points.length > 0)) {
          actions.updateElement(latest.id, toEditableShape(latest));
        }
      }
    },

    copySelection() {
      const { selectedIds } = state();
      if (selectedIds.length === 0) return;
      store.setState({ clipboard: copiedElements(elements(), selectedIds) });
    },
    pasteSelection() {
      const { clipboard } = state();
      if (clipboard.length === 0) return;
      actions.appendElements(pastedElements(clipboard, store.now(), store.random));
    },
    duplicateSelection() {
      const { selectedIds } = state();
      if (selectedIds.length === 0) return;
      actions.appendElements(duplicatedElements(elements(), selectedIds, store.now()));
    },
    deleteSelection() {
      const { selectedIds } = state();
      if (selectedIds.length === 0) return;
      const result = deletedSelection(elements(), selectedIds);
      if (result.removed === 0) return;
      store.history.commit(result.elements);
      store.selection.select(result.selectedIds);
    },
    alignElement(where) {
      const s = state();
      const id = primarySelectedIdOf(s);
      if (id === null) return;
      const el = elements().find((e) => e.id === id);
      const patch = el ? alignmentPatch(el, where, s.dimensions) : null;
      if (patch) actions.updateElement(id, patch);
    },
    mergeLayers: (deps) => mergeLayers(store, deps),
    removeBackground: (src, sensitivity = 30) => removeBackground(src, sensitivity),

    startRotation(id) {
      store.setState({ activeRotateState: { id } });
    },
    /** One live turn of the element being rotated towards a pointer position on screen. */
    rotationStep(clientX, clientY, canvasRect) {
      const s = state();
      const id = s.activeRotateState?.id;
      const el = elements().find((e) => e.id === id);
      const rect = canvasRect ?? document.querySelector('.card-studio-canvas')?.getBoundingClientRect();
      if (!el || !rect) return;
      const rotation = rotationFromPointer(el, { x: clientX, y: clientY }, rect, s.zoom);
      if (rotation !== (Number(el.rotation) || 0)) actions.updateElement(id, { rotation }, false);
    },
    endRotation() {
      if (!state().activeRotateState) return;
      store.history.commit();
      store.setState({ activeRotateState: null });
    },
  };
  // Stable for the designer's lifetime: the canvas boxes keep them and always reach the latest logic.
  actions.updateElementStable = (id, patch, commit) => actions.updateElement(id, patch, commit);
  actions.handleElementClickStable = (element, event) => actions.handleElementClick(element, event);
  actions.selectedElement = () => selectedElementOf(state());
  return actions;
}
