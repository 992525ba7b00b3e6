// The undo history of one card side: a list of snapshots, oldest first, capped
// at 50, and the index of the side's current snapshot. Size and orientation are
// shared by both sides but recorded in the snapshot of the side they changed on.
import { cloneDesignData, sameJson } from './designData.js';
import { BACKGROUND_FIELDS } from './designerDocument.js';

export const HISTORY_LIMIT = 50;

/**
 * A `HistorySnapshot`: a deep copy of the element list, the side's background
 * fields, the dimensions and the orientation, fields in this order.
 */
export function makeSnapshot(elements, background, dimensions, orientation) {
  const snapshot = { elements: cloneDesignData(elements ?? []) };
  for (const field of BACKGROUND_FIELDS) snapshot[field] = background?.[field];
  snapshot.dimensions = cloneDesignData(dimensions);
  snapshot.orientation = orientation;
  return snapshot;
}

/** Two snapshots are equal when their JSON texts are. */
export const snapshotsEqual = sameJson;

/**
 * The history after recording `snapshot` at `index`: null when the entry at the
 * index equals it (nothing changes), else the entries up to the index (the redo
 * tail dropped) and the snapshot, the oldest dropped beyond the limit.
 * @returns {{ history: Array, index: number } | null}
 */
export function recordSnapshot(history, index, snapshot, limit = HISTORY_LIMIT) {
  if (index >= 0 && index < history.length && snapshotsEqual(history[index], snapshot)) return null;
  const kept = history.slice(0, index + 1);
  kept.push(snapshot);
  while (kept.length > limit) kept.shift();
  return { history: kept, index: kept.length - 1 };
}

export const canUndo = (index) => index > 0;
export const canRedo = (history, index) => index < history.length - 1;

/**
 * What a restored snapshot sets: the face (element list, background fields it
 * holds) and the card's dimensions and orientation when it holds them.
 */
export function restoredFromSnapshot(face, snapshot) {
  const copy = cloneDesignData(snapshot);
  const nextFace = { ...face, elements: Array.isArray(copy.elements) ? copy.elements : [] };
  for (const field of BACKGROUND_FIELDS) {
    if (Object.prototype.hasOwnProperty.call(copy, field)) nextFace[field] = copy[field];
  }
  const card = {};
  if (copy.dimensions !== undefined) card.dimensions = copy.dimensions;
  if (copy.orientation !== undefined) card.orientation = copy.orientation;
  return { face: nextFace, card };
}
