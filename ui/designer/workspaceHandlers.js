// The canvas workspace's press, click, wheel and leave handlers. Each reads the
// latest state from the store when the event arrives.
import { zoomIn, zoomOut } from './zoomSteps.js';

export function createWorkspaceHandlers(store) {
  return {
    onMouseDown() {},
    /** A click on the bare workspace or card empties the selection. */
    onClick() {
      store.selection.clear();
    },
    /** Ctrl with the wheel zooms. */
    onWheel(event) {
      if (!event.ctrlKey) return;
      store.setState((s) => ({ zoom: event.deltaY > 0 ? zoomOut(s.zoom) : zoomIn(s.zoom) }));
    },
    onMouseLeave() {},
  };
}
