// Arrow-key nudging: one step at the key press, then, after 120 ms of holding,
// a steady motion on animation frames; one history entry when the last arrow
// is released.
import { currentElementsOf } from '../state/designerSelectors.js';
import { gestureStateOf } from '../state/gestureState.js';

export const ARROW_KEYS = Object.freeze(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']);
export const NUDGE_STEP = 1;
export const NUDGE_SHIFT_STEP = 10;
export const NUDGE_HOLD_DELAY_MS = 120;
export const NUDGE_FRAME_CAP_MS = 40;
export const NUDGE_SPEED = 0.15; // design pixels per millisecond
export const NUDGE_SHIFT_SPEED = 0.6;

/** The offset { dx, dy } of `distance` along every held arrow: opposite keys cancel. */
export function arrowOffset(held, distance) {
  let dx = 0;
  let dy = 0;
  if (held.has('ArrowUp')) dy -= distance;
  if (held.has('ArrowDown')) dy += distance;
  if (held.has('ArrowLeft')) dx -= distance;
  if (held.has('ArrowRight')) dx += distance;
  return { dx, dy };
}

/**
 * The motion of one frame at time `t`: none during the first 120 ms from the
 * loop's start, then the frame time (at most 40 ms) times the speed.
 */
export function nudgeFrameOffset({ held, shift, t, lastFrame, start }) {
  // A frame stamped before the key press counts as no time.
  const dt = Math.max(0, Math.min(t - lastFrame, NUDGE_FRAME_CAP_MS));
  if (t - start <= NUDGE_HOLD_DELAY_MS) return { dx: 0, dy: 0 };
  return arrowOffset(held, (shift ? NUDGE_SHIFT_SPEED : NUDGE_SPEED) * dt);
}

/** The elements with every selected unlocked one moved; `tidy` keeps one decimal place. Null when nothing moves. */
export function nudgedElements(elements, selectedIds, dx, dy, tidy = false) {
  if (dx === 0 && dy === 0) return null;
  const place = (v) => (tidy ? Math.round(v * 10) / 10 : v);
  let moved = false;
  const next = elements.map((el) => {
    if (!selectedIds.includes(el.id) || el.locked) return el;
    moved = true;
    return { ...el, x: place((Number(el.x) || 0) + dx), y: place((Number(el.y) || 0) + dy) };
  });
  return moved ? next : null;
}

function moveSelection(store, dx, dy, tidy) {
  const s = store.getState();
  const next = nudgedElements(currentElementsOf(s), s.selectedIds, dx, dy, tidy);
  if (!next) return;
  store.actions.setCurrentElementsLive(next);
  gestureStateOf(store).nudgePending = true;
}

/** Ends the motion: no frame more, and one history entry when anything moved. */
export function stopNudge(store, cancelFrame = (id) => cancelAnimationFrame(id)) {
  const g = gestureStateOf(store);
  g.heldArrows.clear();
  if (g.nudgeFrame !== null) cancelFrame(g.nudgeFrame);
  g.nudgeFrame = null;
  finishNudge(store);
}

function finishNudge(store) {
  const g = gestureStateOf(store);
  if (!g.nudgePending) return;
  g.nudgePending = false;
  store.history.commit();
}

function frame(store, t) {
  const g = gestureStateOf(store);
  // A hidden designer gets no key release: its motion ends here.
  if (g.heldArrows.size === 0 || store.props.isActive === false) {
    g.heldArrows.clear();
    g.nudgeFrame = null;
    finishNudge(store);
    return;
  }
  const { dx, dy } = nudgeFrameOffset({ held: g.heldArrows, shift: g.shiftHeld, t, lastFrame: g.lastFrame, start: g.nudgeStart });
  g.lastFrame = t;
  moveSelection(store, dx, dy, true);
  g.nudgeFrame = requestAnimationFrame((next) => frame(store, next));
}

/** An arrow key-down with elements selected. */
export function nudgeSelection(store, event) {
  const g = gestureStateOf(store);
  event.preventDefault();
  if (event.shiftKey) g.shiftHeld = true;
  if (g.heldArrows.has(event.key)) return; // the key's auto-repeat
  g.heldArrows.add(event.key);
  const step = event.shiftKey ? NUDGE_SHIFT_STEP : NUDGE_STEP;
  const { dx, dy } = arrowOffset(new Set([event.key]), step);
  moveSelection(store, dx, dy, false);
  if (g.nudgeFrame === null) {
    g.nudgeStart = performance.now();
    g.lastFrame = g.nudgeStart;
    g.nudgeFrame = requestAnimationFrame((t) => frame(store, t));
  }
}

/** An arrow key released: the motion ends with the last held arrow. */
export function releaseArrow(store, key) {
  const g = gestureStateOf(store);
  if (!g.heldArrows.delete(key)) return;
  if (g.heldArrows.size === 0) stopNudge(store);
}
