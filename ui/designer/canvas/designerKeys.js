// The designer's keyboard shortcuts on the window. Returns the function that
// removes them. Keys act only while the designer is on show (store.props.isActive)
// and nothing is being typed; a released arrow always ends its motion.
import { gestureStateOf, isTyping } from '../state/gestureState.js';
import { ARROW_KEYS, nudgeSelection, releaseArrow, stopNudge } from './nudgeSelection.js';
import { endEraseStroke } from '../tools/eraser/eraserStroke.js';

function ctrlShortcut(store, event, key) {
  const { actions } = store;
  const hasSelection = store.getState().selectedIds.length > 0;
  switch (key) {
    case 'z':
      event.preventDefault();
      if (event.shiftKey) actions.redoDesign();
      else actions.undoDesign();
      return true;
    case 'y':
      event.preventDefault();
      actions.redoDesign();
      return true;
    case 'c':
      if (!hasSelection) return false;
      event.preventDefault();
      actions.copySelection();
      return true;
    case 'v':
      event.preventDefault();
      actions.pasteSelection();
      return true;
    case 'd':
      if (!hasSelection) return false;
      event.preventDefault();
      actions.duplicateSelection();
      return true;
    case 'm':
      if (store.getState().selectedIds.length < 2) return false;
      event.preventDefault();
      actions.mergeLayers();
      return true;
    default:
      return false;
  }
}

export function handleDesignerKeys(store, event) {
  if (store.props.isActive === false || isTyping()) return;
  const s = store.getState();
  const key = typeof event.key === 'string' ? event.key : '';
  if (key === 'Delete' && s.selectedIds.length > 0) {
    store.actions.deleteSelection();
    return;
  }
  if (event.code === 'Space') {
    event.preventDefault();
    gestureStateOf(store).spaceHeld = true;
    store.view.setPanning(true);
    return;
  }
  // Only Ctrl counts: Meta shortcuts stay the page's own.
  if (event.ctrlKey && ctrlShortcut(store, event, key.toLowerCase())) return;
  if ((key === 'v' || key === 'V') && !event.ctrlKey && !event.metaKey && !event.altKey) {
    event.preventDefault();
    store.tools.setTool('select');
    return;
  }
  if (ARROW_KEYS.includes(key) && s.selectedIds.length > 0) nudgeSelection(store, event);
}

export function handleDesignerKeyUp(store, event) {
  // A held arrow's motion must not run on unattended, typing or not.
  if (ARROW_KEYS.includes(event.key)) {
    releaseArrow(store, event.key);
    return;
  }
  if (isTyping()) return;
  const g = gestureStateOf(store);
  if (event.key === 'Shift') g.shiftHeld = false;
  if (event.code === 'Space') {
    g.spaceHeld = false;
    store.view.setPanning(false);
  }
}

export function attachDesignerKeys(store, win = window) {
  const down = (event) => handleDesignerKeys(store, event);
  const up = (event) => handleDesignerKeyUp(store, event);
  // No key or button release reaches a window without focus: the motion and
  // the eraser stroke end with the focus.
  const blur = () => {
    stopNudge(store);
    endEraseStroke(store);
  };
  win.addEventListener('keydown', down);
  win.addEventListener('keyup', up);
  win.addEventListener('blur', blur);
  return () => {
    win.removeEventListener('keydown', down);
    win.removeEventListener('keyup', up);
    win.removeEventListener('blur', blur);
    stopNudge(store);
  };
}
