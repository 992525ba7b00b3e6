// The canvas workspace's press, click, wheel and leave handlers. Each reads the
// latest state from the store when the event arrives.
import { releaseTypingFocus } from '../state/designerActions.js';
import { designPoint } from './designPoint.js';
import { endEraseStroke, startEraseStroke } from '../tools/eraser/eraserStroke.js';
import { zoomIn, zoomOut } from './zoomSteps.js';

const dialogOpen = (doc = document) => doc.querySelector('.modal-overlay') !== null;
const EMPTY_CANVAS_CLASSES = ['studio-canvas-workspace', 'canvas-grid-bg', 'card-studio-canvas'];
// The eraser's own bar and the zoom bar lie over the workspace: presses there start no stroke.
const NO_STROKE_AREAS = '.eraser-bar, .zoom-bar';

export function createWorkspaceHandlers(store) {
  return {
    onMouseDown(event) {
      if (dialogOpen()) return;
      releaseTypingFocus();
      const s = store.getState();
      if (s.isPanning || event.button !== 0 || s.currentTool !== 'erase') return;
      if (event.target?.closest?.(NO_STROKE_AREAS)) return;
      const point = designPoint(event, s.zoom);
      if (!point) return;
      // The stroke's drag selects no text of the card or the page.
      event.preventDefault();
      startEraseStroke(store, point, event);
    },
    /** A click on the bare workspace or card empties the selection and closes the add menus. */
    onClick(event) {
      if (dialogOpen()) return;
      releaseTypingFocus();
      const classes = event.target?.classList;
      if (classes && !EMPTY_CANVAS_CLASSES.some((c) => classes.contains(c))) return;
      store.selection.clear();
      store.view.closeMenu('shape');
      store.view.closeMenu('photo');
    },
    /** Ctrl with the wheel zooms. */
    onWheel(event) {
      if (!event.ctrlKey) return;
      store.setState((s) => ({ zoom: event.deltaY > 0 ? zoomOut(s.zoom) : zoomIn(s.zoom) }));
    },
    onMouseLeave() {
      store.setState((s) => (s.eraserCursor.visible ? { eraserCursor: { ...s.eraserCursor, visible: false } } : null));
      endEraseStroke(store);
    },
  };
}
