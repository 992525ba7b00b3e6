// The layer merge's flow around the capture, with the capture stubbed: the
// messages, the side it commits to, and the canvas always restored.
import {
  afterEach, beforeEach, describe, expect, test, vi,
} from 'vitest';
import { createDesignerStore } from '../state/designerStore.js';
import { MERGE_TOO_FEW_MESSAGE, mergeLayers } from './mergeLayers.js';
import { hideForCapture } from '../canvas/captureHiding.js';
import { readImageFile, unreadableImageMessage } from '../state/designerActions.js';

const shape = (id, x, y) => ({ id, type: 'shape', x, y, width: 20, height: 20 });

function cardCanvas(ids) {
  const canvas = document.createElement('div');
  canvas.className = 'card-studio-canvas';
  canvas.style.transform = 'scale(2)';
  canvas.style.background = 'red';
  canvas.innerHTML = `<div class="canvas-grid-overlay" data-html2canvas-ignore="true"></div>
    <div class="card-bg-image-layer"></div>
    ${ids.map((id) => `<div class="canvas-element-box"><div data-el-id="${id}"></div></div>`).join('')}`;
  document.body.append(canvas);
  return canvas;
}

let store;
let alerts;
const deps = (overrides = {}) => ({
  alert: (text) => alerts.push(text),
  capture: async () => 'data:capture',
  crop: async (url, box) => `cropped:${box.left},${box.top},${box.width},${box.height}`,
  findCanvas: () => document.querySelector('.card-studio-canvas'),
  ...overrides,
});

beforeEach(() => {
  alerts = [];
  store = createDesignerStore({
    savedDesign: {
      front: { elements: [shape('a', 10, 10), shape('b', 50, 50), shape('c', 100, 100)] },
      back: { elements: [shape('a', 0, 0)] },
    },
    now: () => 1700000000000,
    random: () => 0,
  });
});
afterEach(() => { document.body.innerHTML = ''; });

describe('merge', () => {
  test('fewer than two selected: the message, nothing else; two selected of which one exists: nothing', async () => {
    store.selection.select(['a']);
    await mergeLayers(store, deps());
    expect(alerts).toEqual([MERGE_TOO_FEW_MESSAGE]);
    store.selection.select(['a', 'zz']);
    await mergeLayers(store, deps());
    expect(alerts).toHaveLength(1);
    expect(store.getState().frontHistory).toHaveLength(1);
  });

  test('the picture replaces the merged elements at the lower one\'s place and becomes the selection', async () => {
    cardCanvas(['a', 'b', 'c']);
    store.selection.select(['c', 'b']);
    await mergeLayers(store, deps());
    const { frontFace, selectedIds, mergeBusy } = store.getState();
    expect(frontFace.elements.map((el) => el.id)).toEqual(['a', 'merged_1700000000000_00000']);
    expect(frontFace.elements[1]).toMatchObject({
      type: 'image', content: 'cropped:49,49,72,72', x: 49, y: 49, width: 72, height: 72, borderRadius: 0, rotation: 0,
    });
    expect(selectedIds).toEqual(['merged_1700000000000_00000']);
    expect(mergeBusy).toBe(false);
  });

  test('during the capture only the merged elements show, on a clear, unzoomed canvas; all comes back', async () => {
    const canvas = cardCanvas(['a', 'b', 'c']);
    store.selection.select(['a', 'b']);
    let seen;
    await mergeLayers(store, deps({
      capture: async (node) => {
        seen = {
          hidden: [...node.querySelectorAll('.canvas-element-box')].map((b) => b.style.visibility),
          grid: node.querySelector('.canvas-grid-overlay').style.display,
          bgImage: node.querySelector('.card-bg-image-layer').style.display,
          transform: node.style.transform,
          background: node.style.background,
        };
        return 'data:capture';
      },
    }));
    expect(seen).toEqual({
      hidden: ['', '', 'hidden'], grid: 'none', bgImage: 'none', transform: 'none', background: 'transparent',
    });
    expect(canvas.style.transform).toBe('scale(2)');
    expect(canvas.style.background).toBe('red');
    expect(canvas.querySelector('.canvas-grid-overlay').style.display).toBe('');
    expect([...canvas.querySelectorAll('.canvas-element-box')].map((b) => b.style.visibility)).toEqual(['', '', '']);
  });

  test('a failing capture: the message, the design unchanged, the canvas restored, not busy', async () => {
    const canvas = cardCanvas(['a', 'b', 'c']);
    store.selection.select(['a', 'b']);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await mergeLayers(store, deps({ capture: async () => { throw new Error('tainted canvas'); } }));
    expect(alerts).toEqual(['Layer merge failed: tainted canvas']);
    expect(store.getState().frontFace.elements).toHaveLength(3);
    expect(store.getState().mergeBusy).toBe(false);
    expect(canvas.style.transform).toBe('scale(2)');
    expect(canvas.querySelector('.canvas-grid-overlay').style.display).toBe('');
  });

  test('a merge outliving a side switch commits to the side it started on; the back is untouched', async () => {
    cardCanvas(['a', 'b', 'c']);
    store.selection.select(['a', 'b']);
    let release;
    const capture = () => new Promise((resolve) => { release = resolve; });
    const running = mergeLayers(store, deps({ capture }));
    await Promise.resolve();
    store.actions.switchSide('back');
    await mergeLayers(store, deps());
    release('data:capture');
    await running;
    const s = store.getState();
    expect(s.frontFace.elements.map((el) => el.id)).toEqual(['merged_1700000000000_00000', 'c']);
    expect(s.backFace.elements.map((el) => el.id)).toEqual(['a']);
    expect(s.backHistory).toHaveLength(1);
    expect(s.selectedIds).toEqual([]);
  });

  test('a merge whose elements were deleted meanwhile changes nothing', async () => {
    cardCanvas(['a', 'b', 'c']);
    store.selection.select(['a', 'b']);
    let release;
    const running = mergeLayers(store, deps({ capture: () => new Promise((resolve) => { release = resolve; }) }));
    await Promise.resolve();
    store.actions.commitDesignChange([shape('a', 10, 10), shape('c', 100, 100)]);
    release('data:capture');
    await running;
    expect(store.getState().frontFace.elements.map((el) => el.id)).toEqual(['a', 'c']);
    expect(store.getState().frontHistory).toHaveLength(2);
  });

  test('restoring puts back styles that were set before', () => {
    const canvas = cardCanvas(['a']);
    canvas.querySelector('.canvas-grid-overlay').style.display = 'block';
    const restore = hideForCapture(canvas, { keepIds: [] });
    restore();
    restore();
    expect(canvas.querySelector('.canvas-grid-overlay').style.display).toBe('block');
    expect(canvas.style.transform).toBe('scale(2)');
  });
});

describe('pictures from files', () => {
  test('a file the page cannot decode adds nothing and names the file in the alert', async () => {
    const file = new File(['not a picture'], 'notes.png', { type: 'image/png' });
    const shown = [];
    const url = await readImageFile(file, {
      alert: (text) => shown.push(text), decode: async () => { throw new Error('decode'); },
    });
    expect(url).toBeNull();
    expect(shown).toEqual([unreadableImageMessage('notes.png')]);
    expect(shown[0]).toBe('"notes.png" could not be read as an image.');
  });

  test('a decodable file comes back as a data URL', async () => {
    const file = new File(['x'], 'logo.png', { type: 'image/png' });
    const url = await readImageFile(file, { alert: () => {}, decode: async () => {} });
    expect(url).toMatch(/^data:image\/png;base64,/u);
  });
});
