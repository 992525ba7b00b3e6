// The card designer's store: the whole working state `DesignerState` in one
// place, read by components through `useDesigner` (designerContext.js) and by
// long-lived handlers through `store.getState()`, which is always the latest.
//
// How a feature plugs in:
// - Design changes go through `store.actions` (designerActions.js): an undoable
//   change is one `commitDesignChange(elements, patch, side)` (side optional: a
//   result that arrives after a wait passes the side it started on); a gesture
//   in progress writes with `setCurrentElementsLive` and commits once at its end.
// - View, tool and pop-up members are set with `store.setState({...})` or the
//   managers: `store.history` (designHistoryManager.js), `store.selection`
//   (selectionManager.js), `store.view` (viewManager.js), `store.tools`
//   (toolManager.js).
// - Pure rules live in plain modules beside this one and take what they read
//   (toggleOrientation.js, elementCreation.js, elementClipboard.js, ...).
// - Slots the page leaves for later features, each a file of its own that the
//   feature replaces whole, keeping the exported name and signature:
//   tools: workspaceHandlers.js (`createWorkspaceHandlers(store)`), windowPointer.js
//     (`handleCanvasPointer`, `handleCanvasPointerUp`: add routes beside the
//     rotation's), designerKeys.js (`attachDesignerKeys(store)`), EraserBar.jsx,
//     EraserMenu.jsx, EraserOutline.jsx, penEntry.js (`enterPenTool(store)`);
//   panels: PropertiesPanel.jsx, BackgroundPanel.jsx, LayersPanel.jsx;
//   storage: templateStorage.js (`scanDesignerTemplates(store)`,
//     `importTemplateFile(store, file)`), builtinCards.js
//     (`applyBuiltinTemplate(store, name)`), SaveTemplateDialog.jsx,
//     TemplatesBrowser.jsx, PngExportDialog.jsx (with `exportCardPng` in pngExport.js).
//   Components take `{ store }` or call `useDesignerStore()`. The hidden file
//   choosers open through `store.choosers` (`openImageChooser`,
//   `openSignatureChooser`, `openTemplateChooser`, `openBackgroundChooser`);
//   pop-up positions are `{ x, y }` on screen (`store.view.openMenu(name, position)`).
// - Tests mount the whole designer with designer/testing/designerHarness.jsx.
import { createHistoryManager } from './designHistoryManager.js';
import { createSelectionManager } from './selectionManager.js';
import { createViewManager } from './viewManager.js';
import { createToolManager } from './toolManager.js';
import { createDesignerActions } from './designerActions.js';
import { makeSnapshot } from './designHistory.js';
import { initialDocument, reportedDesign } from './designerDocument.js';
import { initialFontList } from '../panels/fontList.js';

export {
  currentElementsOf, currentFaceOf, primarySelectedIdOf, selectedElementOf,
} from './designerSelectors.js';

export const SECOND_REPORT_DELAY_MS = 300;

/** `DesignerState` at mount, from the root's design (or none). */
export function initialDesignerState(savedDesign) {
  const doc = initialDocument(savedDesign);
  const snapshotOf = (face) => makeSnapshot(face.elements, face, doc.dimensions, doc.orientation);
  return {
    currentSide: 'front',
    ...doc,
    selectedIds: [],
    zoom: 1,
    currentTool: 'select',
    isPanning: false,
    panOffset: { x: 0, y: 0 },
    activeRotateState: null,
    activeDragPoint: null,
    eraserSize: 30,
    eraserShape: 'circle',
    eraseMode: 'inner',
    eraserEdge: 'soft',
    eraserCursor: { x: 0, y: 0, visible: false },
    showGrid: false,
    snapToGrid: false,
    gridSize: 10,
    gridStyle: 'lines',
    gridColor: 'rgba(59, 130, 246, 0.3)',
    brushColor: '#ec4899',
    brushSize: 10,
    brushCursor: { x: 0, y: 0, visible: false },
    marqueeShape: 'rect',
    marqueeRect: null,
    gridMenuOpen: false,
    gridMenuPosition: { x: 0, y: 0 },
    eraserMenuOpen: false,
    eraserMenuPosition: { x: 0, y: 0 },
    shapeMenuOpen: false,
    shapeMenuPosition: { x: 0, y: 0 },
    photoMenuOpen: false,
    photoMenuPosition: { x: 0, y: 0 },
    layersPanelHeight: 250,
    saveModalOpen: false,
    templatesBrowserOpen: false,
    templateNameInput: '',
    localTemplates: [],
    fontList: initialFontList(),
    fontSyncBusy: false,
    bgRemovalSensitivity: 30,
    bgRemovalBusy: false,
    pngExportOpen: false,
    pngExportScale: 3,
    pngExportSide: 'current',
    pngExporting: false,
    clipboard: [],
    mergeBusy: false,
    frontHistory: [snapshotOf(doc.frontFace)],
    backHistory: [snapshotOf(doc.backFace)],
    frontHistoryIndex: 0,
    backHistoryIndex: 0,
    ownChangePending: false,
    // The design the state was built from counts as taken over: loading it again changes nothing.
    lastPublishedDesign: savedDesign ?? null,
    // The last design handed in by the root that the state has taken (loaded, or found to be its
    // own or equal to it): every report names it, so that the root can tell a report made before
    // the designer saw a design it handed in from one made after.
    takenDesign: savedDesign ?? null,
  };
}

const DOCUMENT_MEMBERS = ['frontFace', 'backFace', 'dimensions', 'unit', 'orientation'];

/**
 * Creates the store. Options: `savedDesign`, `onDesignSave` (the root's
 * properties; later values through `setProps`), `now` and `random` (the clock
 * and the randomness of new ids), `timers` ({ setTimeout, clearTimeout }), `onCreate`
 * (called with the new store; tests keep it).
 */
export function createDesignerStore(options = {}) {
  const {
    now = () => Date.now(),
    random = () => Math.random(),
    timers = { setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (id) => clearTimeout(id) },
  } = options;
  let props = { savedDesign: options.savedDesign ?? null, onDesignSave: options.onDesignSave };
  let state = initialDesignerState(props.savedDesign);
  const listeners = new Set();
  let reportTimer = null;
  let disposed = false;

  const store = {
    now,
    random,
    getState: () => state,
    get props() { return props; },
    setProps(next) { props = { ...props, ...next }; },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /** Merges a patch (or the result of a function of the state) into the state. */
    setState(update) {
      const patch = typeof update === 'function' ? update(state) : update;
      if (!patch) return;
      const previous = state;
      let changed = false;
      for (const key of Object.keys(patch)) {
        if (!Object.is(previous[key], patch[key])) { changed = true; break; }
      }
      if (!changed) return;
      state = { ...previous, ...patch };
      if (state.currentTool !== 'marquee' && state.marqueeRect !== null) state = { ...state, marqueeRect: null };
      for (const listener of [...listeners]) listener(state, previous);
      if (DOCUMENT_MEMBERS.some((key) => previous[key] !== state[key])) store.publishDesign();
    },
    /** Sends the design to the root now and again 300 ms after the last change. */
    publishDesign() {
      if (disposed) return;
      report();
      if (reportTimer !== null) timers.clearTimeout(reportTimer);
      reportTimer = timers.setTimeout(() => {
        reportTimer = null;
        report();
      }, SECOND_REPORT_DELAY_MS);
    },
    /** Lets the store report to the root (again after `dispose`). */
    start() {
      disposed = false;
    },
    /** Cancels the pending report; nothing more is reported until `start`. */
    dispose() {
      disposed = true;
      if (reportTimer !== null) timers.clearTimeout(reportTimer);
      reportTimer = null;
    },
  };

  function report() {
    const design = reportedDesign(props.savedDesign, state);
    // Remembered before the call, so that the root handing it back reloads nothing.
    state = { ...state, lastPublishedDesign: design };
    props.onDesignSave?.(design, state.takenDesign);
  }

  store.history = createHistoryManager(store);
  store.selection = createSelectionManager(store);
  store.view = createViewManager(store);
  store.tools = createToolManager(store);
  store.actions = createDesignerActions(store);
  options.onCreate?.(store);
  return store;
}
