// A test designer: mounts `CardDesigner` with fake root properties and drives it
// as a user would, at design points (pixels from the card's top-left corner),
// with a fake clock and fake animation frames. A test reads like:
//
//   const d = mountDesigner();
//   d.drag('name', 7, 0);
//   expect(d.historyLength()).toBe(2);
//
// The card canvas lies at the screen's top-left corner (jsdom lays nothing out)
// and is scaled by the zoom, so screen points follow from design points as they
// do in the browser.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { useState } from 'react';
import { vi } from 'vitest';
import CardDesigner from '../CardDesigner.jsx';
import { currentElementsOf, selectedElementOf } from '../state/designerSelectors.js';
import { historyIndexKey, historyKey } from '../state/designerDocument.js';

// A test that mounts the whole page and drives it event by event takes far longer
// than a pure one on a busy machine; the files that use the harness get more time.
vi.setConfig({ testTimeout: 30000 });

export const CANVAS_ORIGIN = Object.freeze({ x: 0, y: 0 });
export const START_TIME = Date.UTC(2026, 0, 2, 3, 4, 5, 678);

// The root's part: it keeps the design the designer reports and hands it back,
// as the application's root does.
function FakeRoot({ initialDesign, rootApi, reports, ...props }) {
  const [design, setDesign] = useState(initialDesign);
  rootApi.setDesign = setDesign;
  return (
    <CardDesigner
      {...props}
      savedDesign={design}
      onDesignSave={(next) => {
        reports.push(next);
        setDesign(next);
      }}
    />
  );
}

/**
 * Mounts the designer under a root that hands each reported design back.
 * Options: `savedDesign`, any other root property
 * (`syncServerTemplates`, `refreshAppTemplates`, ...), `isActive` (true),
 * `now` (the fake clock's start), `random` (the randomness of new ids),
 * `fakeTimers` (true).
 */
export function mountDesigner(options = {}) {
  const {
    savedDesign = null, now = START_TIME, random = () => 0.5, fakeTimers = true, isActive = true, ...rootProps
  } = options;
  if (fakeTimers) {
    vi.useFakeTimers({ now, toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date',
      'requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
  }
  const reports = [];
  let createdStore = null;
  const rootApi = {};
  let props = {
    initialDesign: savedDesign,
    rootApi,
    reports,
    isActive,
    setActiveTab: () => {},
    storeUrl: '',
    ...rootProps,
    storeOptions: { random, onCreate: (created) => { createdStore = created; } },
  };
  const view = render(<FakeRoot {...props} />);
  const container = view.container;
  const store = () => createdStore;

  const canvas = () => container.querySelector('.card-studio-canvas');
  const rectOfCanvas = () => {
    const s = d.state();
    const width = s.dimensions.width * s.zoom;
    const height = s.dimensions.height * s.zoom;
    return {
      left: CANVAS_ORIGIN.x, top: CANVAS_ORIGIN.y, x: CANVAS_ORIGIN.x, y: CANVAS_ORIGIN.y,
      width, height, right: CANVAS_ORIGIN.x + width, bottom: CANVAS_ORIGIN.y + height, toJSON() {},
    };
  };
  const placeCanvas = () => {
    const node = canvas();
    if (node && !node.__placed) {
      node.getBoundingClientRect = rectOfCanvas;
      node.__placed = true;
    }
  };
  placeCanvas();

  const mouse = (x, y, extra = {}) => {
    const p = d.screenPoint(x, y);
    return { clientX: p.x, clientY: p.y, button: 0, buttons: 1, ...extra };
  };
  const mods = (m = {}) => ({ ctrlKey: Boolean(m.ctrl), metaKey: Boolean(m.meta), shiftKey: Boolean(m.shift), altKey: Boolean(m.alt) });

  const d = {
    container,
    reports,
    get store() { return store(); },
    state: () => store().getState(),
    actions: () => store().actions,
    elements: () => currentElementsOf(d.state()),
    element: (id) => d.elements().find((el) => el.id === id),
    selectedIds: () => d.state().selectedIds,
    selectedElement: () => selectedElementOf(d.state()),
    history: (side = d.state().currentSide) => d.state()[historyKey(side)],
    historyLength: (side) => d.history(side).length,
    historyIndex: (side = d.state().currentSide) => d.state()[historyIndexKey(side)],

    /** The screen point of a design point on the zoomed canvas. */
    screenPoint(x, y) {
      const { zoom } = d.state();
      return { x: CANVAS_ORIGIN.x + x * zoom, y: CANVAS_ORIGIN.y + y * zoom };
    },
    /** The element's box (the drag-and-resize frame) and its container. */
    box: (id) => d.container.querySelector(`[data-el-id="${id}"]`)?.closest('.canvas-element-box') ?? null,
    elementContainer: (id) => d.container.querySelector(`[data-el-id="${id}"]`),
    part: (id, className) => d.elementContainer(id)?.querySelector(`.${className}`) ?? null,

    /** Presses, moves and releases on an element's box as the browser sends it, then its click. */
    drag(id, dx, dy, modifiers = {}) {
      const el = d.element(id);
      const box = d.box(id);
      const start = { x: el.x + el.width / 2, y: el.y + el.height / 2 };
      const at = (x, y, extra) => ({ ...mouse(x, y, extra), ...mods(modifiers) });
      // One update per event, as the browser delivers them.
      act(() => { fireEvent.mouseDown(box, at(start.x, start.y)); });
      const steps = 3;
      for (let i = 1; i <= steps; i += 1) {
        act(() => { fireEvent.mouseMove(document, at(start.x + (dx * i) / steps, start.y + (dy * i) / steps)); });
      }
      act(() => { fireEvent.mouseUp(document, at(start.x + dx, start.y + dy, { buttons: 0 })); });
      act(() => { fireEvent.click(box, at(start.x + dx, start.y + dy, { buttons: 0 })); });
    },
    /** A click on an element (Ctrl, Meta, Shift as `modifiers`). */
    click(id, modifiers = {}) {
      const el = d.element(id);
      act(() => {
        fireEvent.click(d.box(id), { ...mouse(el.x + 1, el.y + 1, { buttons: 0 }), ...mods(modifiers) });
      });
    },
    /** A click on the bare card at a design point. */
    clickCanvas(x = 1, y = 1) {
      act(() => { fireEvent.click(canvas(), mouse(x, y, { buttons: 0 })); });
    },
    /** Presses the element's rotation knob, moves the pointer to each design point and releases. */
    turn(id, ...points) {
      const knob = d.part(id, 'rotation-handle-circle');
      if (!knob) throw new Error(`element ${id} shows no rotation knob`);
      act(() => { fireEvent.mouseDown(knob, mouse(0, 0)); });
      for (const [x, y] of points) act(() => { fireEvent.mouseMove(window, mouse(x, y)); });
      act(() => { fireEvent.mouseUp(window, mouse(0, 0, { buttons: 0 })); });
    },
    /** Window mouse events at design points (the tools' routes receive them). */
    pointerMove(x, y, extra) { act(() => { fireEvent.mouseMove(window, mouse(x, y, extra)); }); },
    pointerUp(x, y, extra) { act(() => { fireEvent.mouseUp(window, mouse(x, y, { buttons: 0, ...extra })); }); },
    /** Mouse events on the workspace at design points. */
    workspace: () => d.container.querySelector('.studio-canvas-workspace'),
    pointerDown(x, y, extra) { act(() => { fireEvent.mouseDown(canvas(), mouse(x, y, extra)); }); },

    /** A key press on the window ("z", "ArrowLeft", " "...) with modifiers; `keyUp` releases it. */
    keyDown(key, modifiers = {}, target = window) {
      act(() => { fireEvent.keyDown(target, { key, code: keyCode(key), ...mods(modifiers) }); });
    },
    keyUp(key, modifiers = {}, target = window) {
      act(() => { fireEvent.keyUp(target, { key, code: keyCode(key), ...mods(modifiers) }); });
    },
    press(key, modifiers = {}, target = window) {
      d.keyDown(key, modifiers, target);
      d.keyUp(key, modifiers, target);
    },

    /** A toolbar or toolbox control by its title (or, failing that, its text). */
    button(titleOrText) {
      const byTitle = [...d.container.querySelectorAll('[title]')].find((n) => n.title === titleOrText);
      if (byTitle) return byTitle;
      return [...d.container.querySelectorAll('button,[role="button"]')]
        .find((b) => b.textContent.trim() === titleOrText) ?? null;
    },
    clickButton(titleOrText, extra) {
      const b = d.button(titleOrText);
      if (!b) throw new Error(`no control "${titleOrText}"`);
      act(() => { fireEvent.click(b, extra); });
    },
    rightClickButton(titleOrText) {
      act(() => { fireEvent.contextMenu(d.button(titleOrText)); });
    },

    /** Moves the fake clock on, running the timers due. */
    advance(ms) { act(() => { vi.advanceTimersByTime(ms); }); },
    /** Runs the animation frames due next (about 16 ms). */
    nextFrame() { act(() => { vi.advanceTimersToNextFrame(); }); },
    /** Lets pending promises settle (picture loading, captures and the like). */
    async settle() { await act(async () => { await vi.advanceTimersByTimeAsync(0); }); },

    /** Runs a direct call on the store (or anything else that renders) as one update. */
    run(fn) {
      let result;
      act(() => { result = fn(d.store); });
      return result;
    },
    /** Hands the designer new root properties; `savedDesign` is a design the root hands in. */
    rerender(next) {
      const { savedDesign: handedIn, ...rest } = next;
      props = { ...props, ...rest };
      act(() => {
        view.rerender(<FakeRoot {...props} />);
        if ('savedDesign' in next) rootApi.setDesign(handedIn);
      });
      placeCanvas();
    },
    unmount() {
      cleanup();
      if (fakeTimers) vi.useRealTimers();
    },
  };
  return d;
}

function keyCode(key) {
  if (key === ' ') return 'Space';
  if (/^[a-z]$/iu.test(key)) return `Key${key.toUpperCase()}`;
  return key;
}
