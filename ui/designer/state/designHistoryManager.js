// The store's history manager: commits, undo and redo of a side, and the
// loading of a design handed in by the root, which restarts the histories.
import {
  canRedo, canUndo, makeSnapshot, recordSnapshot, restoredFromSnapshot,
} from './designHistory.js';
import { cloneDesignData, isPlainObject, sharingUnchanged } from './designData.js';
import {
  BACKGROUND_FIELDS, backgroundWithDefaults, definedBackground, designContentText, faceKey, historyIndexKey,
  historyKey, SIDES, usableDimensions, usableElements, usableOrientation, usableUnit,
} from './designerDocument.js';

const CARD_FIELDS = ['dimensions', 'orientation'];

export function createHistoryManager(store) {
  const sideOf = (side) => (side === 'front' || side === 'back' ? side : store.getState().currentSide);

  /**
   * One undoable change of a side (the shown one unless `side` is given): the
   * new element list (else the current one) and any background field,
   * `dimensions` or `orientation` in `patch`. A change equal to the side's
   * current snapshot records and changes nothing. Returns true when it recorded.
   */
  function commit(elements, patch, side) {
    const state = store.getState();
    const target = sideOf(side);
    const face = state[faceKey(target)];
    const p = isPlainObject(patch) ? patch : {};
    const has = (field) => Object.prototype.hasOwnProperty.call(p, field);
    const background = {};
    for (const field of BACKGROUND_FIELDS) background[field] = has(field) ? p[field] : face[field];
    const snapshot = makeSnapshot(
      Array.isArray(elements) ? elements : face.elements,
      background,
      has('dimensions') ? p.dimensions : state.dimensions,
      has('orientation') ? p.orientation : state.orientation,
    );
    const recorded = recordSnapshot(state[historyKey(target)], state[historyIndexKey(target)], snapshot);
    if (!recorded) return false;
    // The side's own element objects that the change passes on stay as they are; the others are
    // copied, and those equal to an element the side held take that element's place.
    const held = new Set(face.elements);
    const given = Array.isArray(elements) ? elements : face.elements;
    const nextFace = {
      ...face,
      elements: sharingUnchanged(face.elements, given.map((el) => (held.has(el) ? el : cloneDesignData(el)))),
    };
    for (const field of BACKGROUND_FIELDS) if (has(field)) nextFace[field] = p[field];
    const next = {
      ownChangePending: true,
      [faceKey(target)]: nextFace,
      [historyKey(target)]: recorded.history,
      [historyIndexKey(target)]: recorded.index,
    };
    for (const field of CARD_FIELDS) if (has(field)) next[field] = cloneDesignData(p[field]);
    store.setState(next);
    return true;
  }

  function step(delta) {
    const state = store.getState();
    const side = state.currentSide;
    const history = state[historyKey(side)];
    const index = state[historyIndexKey(side)];
    if (delta < 0 ? !canUndo(index) : !canRedo(history, index)) return false;
    const target = index + delta;
    const { face: restored, card } = restoredFromSnapshot(state[faceKey(side)], history[target]);
    const face = { ...restored, elements: sharingUnchanged(state[faceKey(side)].elements, restored.elements) };
    const ids = new Set(face.elements.map((el) => el?.id));
    const selectedIds = state.selectedIds.filter((id) => ids.has(id));
    store.setState({
      ownChangePending: true,
      [faceKey(side)]: face,
      [historyIndexKey(side)]: target,
      ...card,
      ...(selectedIds.length !== state.selectedIds.length ? { selectedIds } : {}),
    });
    return true;
  }

  /** Restarts a side's history with one snapshot of the given face, index 0. */
  function resetSide(side, face, dimensions, orientation) {
    const state = store.getState();
    store.setState({
      [historyKey(side)]: [makeSnapshot(face.elements, face, dimensions ?? state.dimensions,
        orientation ?? state.orientation)],
      [historyIndexKey(side)]: 0,
    });
  }

  /**
   * Takes a design handed in by the root: ignored when none, when it is the
   * designer's own change coming back, or when its content equals the design
   * last reported (taken as it is, all the same); otherwise each side with an element list replaces its
   * elements and the background fields it defines and restarts its history,
   * then the usable orientation, dimensions and unit are taken.
   */
  function syncFromSavedDesign(savedDesign) {
    if (savedDesign === null || savedDesign === undefined) return;
    const state = store.getState();
    if (state.ownChangePending) {
      store.setState({ ownChangePending: false, lastPublishedDesign: savedDesign, takenDesign: savedDesign });
      return;
    }
    if (savedDesign === state.lastPublishedDesign || (state.lastPublishedDesign !== null
      && designContentText(savedDesign) === designContentText(state.lastPublishedDesign))) {
      store.setState({ takenDesign: savedDesign });
      return;
    }
    const next = { lastPublishedDesign: savedDesign, takenDesign: savedDesign };
    if (isPlainObject(savedDesign)) {
      const dimensions = usableDimensions(savedDesign.dimensions);
      const orientation = usableOrientation(savedDesign.orientation);
      const unit = usableUnit(savedDesign.unit);
      for (const side of SIDES) {
        const sideFace = savedDesign[side];
        const elements = usableElements(sideFace);
        if (elements === null) continue;
        next[faceKey(side)] = { ...state[faceKey(side)], elements, ...definedBackground(sideFace) };
        next[historyKey(side)] = [makeSnapshot(elements, backgroundWithDefaults(sideFace),
          dimensions ?? state.dimensions, orientation ?? state.orientation)];
        next[historyIndexKey(side)] = 0;
      }
      if (orientation) next.orientation = orientation;
      if (dimensions) next.dimensions = dimensions;
      if (unit) next.unit = unit;
    }
    store.setState(next);
  }

  return {
    commit,
    undo: () => step(-1),
    redo: () => step(1),
    resetSide,
    syncFromSavedDesign,
    canUndo: () => canUndo(store.getState()[historyIndexKey(store.getState().currentSide)]),
    canRedo: () => {
      const state = store.getState();
      return canRedo(state[historyKey(state.currentSide)], state[historyIndexKey(state.currentSide)]);
    },
  };
}
