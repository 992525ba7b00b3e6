// What the pointer and key handlers keep beside the designer state while a
// gesture runs: never part of the design, never saved. One record per store.
const records = new WeakMap();

export function gestureStateOf(store) {
  let record = records.get(store);
  if (!record) {
    record = {
      spaceHeld: false,
      shiftHeld: false,
      heldArrows: new Set(),
      nudgeFrame: null,
      nudgeStart: 0,
      lastFrame: 0,
      nudgePending: false,
      eraser: null,
    };
    records.set(store, record);
  }
  return record;
}

/** True while the focused element of the page takes typing. */
export function isTyping(doc = document) {
  const active = doc.activeElement;
  if (!active || active === doc.body) return false;
  return active.tagName === 'INPUT' || active.tagName === 'TEXTAREA' || active.isContentEditable === true;
}
