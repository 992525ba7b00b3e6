import { describe, expect, test, vi } from 'vitest';
import { createDesignerStore } from '../state/designerStore.js';
import {
  NO_PICTURE_MESSAGE, REMOVAL_FAILED_MESSAGE, createRequestCounter, recolorSelection, removeSelectionBackground,
  resetSelectionPictures,
} from './pictureEdits.js';

const PIC = 'data:image/png;base64,AAA';
const box = { x: 0, y: 0, width: 10, height: 10 };

function makeStore() {
  const store = createDesignerStore({
    savedDesign: {
      front: {
        elements: [
          { id: 'photo', type: 'photo', photo: PIC, content: PIC, ...box },
          { id: 'logo', type: 'image', content: 'data:image/png;base64,LOGO', ...box },
          { id: 'empty', type: 'photo', content: 'PHOTO', ...box },
          { id: 'shape', type: 'shape', color: '#000000', ...box },
        ],
      },
      back: { elements: [{ id: 'photo', type: 'photo', photo: 'data:image/png;base64,BACK', content: 'x', ...box }] },
    },
    timers: { setTimeout: () => 0, clearTimeout: () => {} },
  });
  return store;
}
const el = (store, id, side = 'frontFace') => store.getState()[side].elements.find((e) => e.id === id);
const select = (store, ids) => store.setState({ selectedIds: ids });
const deferred = () => {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => { resolve = res; reject = rej; });
  return { promise, resolve, reject };
};

describe('background removal', () => {
  test('two runs at 30 then 60 keep the first picture; Reset brings it back; busy only while running', async () => {
    const store = makeStore();
    select(store, ['photo', 'logo']);
    const calls = [];
    const remove = async (src, s) => { calls.push([src, s]); return `${src}-cut${s}`; };
    const requests = createRequestCounter();
    const run = removeSelectionBackground(store, { remove, requests, alert: vi.fn() });
    expect(store.getState().bgRemovalBusy).toBe(true);
    await run;
    expect(store.getState().bgRemovalBusy).toBe(false);
    store.setState({ bgRemovalSensitivity: 60 });
    await removeSelectionBackground(store, { remove, requests, alert: vi.fn() });
    expect(calls.map((c) => c[1])).toEqual([30, 30, 60, 60]);
    expect(el(store, 'photo')).toMatchObject({ photo: `${PIC}-cut30-cut60`, content: `${PIC}-cut30-cut60`, originalContent: PIC });
    expect(el(store, 'logo')).toMatchObject({ content: 'data:image/png;base64,LOGO-cut30-cut60', originalContent: 'data:image/png;base64,LOGO' });
    expect(store.getState().frontHistory).toHaveLength(3);
    resetSelectionPictures(store);
    expect(el(store, 'photo')).toMatchObject({ photo: PIC, content: PIC, originalContent: PIC });
    expect(el(store, 'logo').content).toBe('data:image/png;base64,LOGO');
    expect(store.getState().frontHistory).toHaveLength(4);
  });

  test.each([
    ['a placeholder photo', 'empty', async () => { throw new Error('not a picture'); }, REMOVAL_FAILED_MESSAGE],
    ['a shape without a picture', 'shape', async () => 'never', NO_PICTURE_MESSAGE],
  ])('%s ends with its message and stays as it was', async (_name, id, remove, message) => {
    const store = makeStore();
    select(store, [id]);
    const before = el(store, id);
    const alert = vi.fn();
    const log = { error: vi.fn() };
    await removeSelectionBackground(store, { remove, requests: createRequestCounter(), alert, log });
    expect(alert).toHaveBeenCalledWith(message);
    expect(el(store, id)).toBe(before);
    expect(store.getState().bgRemovalBusy).toBe(false);
    if (message === REMOVAL_FAILED_MESSAGE) expect(log.error.mock.calls[0][0]).toBe('BG Removal Error:');
  });

  test('a late result goes to the side it started on, not to the same id on the other side', async () => {
    const store = makeStore();
    select(store, ['photo']);
    const pending = deferred();
    const run = removeSelectionBackground(store, { remove: () => pending.promise, requests: createRequestCounter(), alert: vi.fn() });
    store.actions.switchSide('back');
    const back = el(store, 'photo', 'backFace');
    pending.resolve('data:image/png;base64,CUT');
    await run;
    expect(el(store, 'photo', 'backFace')).toBe(back);
    expect(el(store, 'photo').photo).toBe('data:image/png;base64,CUT');
    expect(store.getState().backHistory).toHaveLength(1);
    expect(store.getState().frontHistory).toHaveLength(2);
  });
});

describe('recolouring', () => {
  test('the newest colour wins when an older tint finishes last', async () => {
    const store = makeStore();
    select(store, ['logo']);
    const tints = {};
    const tint = (src, color) => { tints[color] = deferred(); return tints[color].promise; };
    const requests = createRequestCounter();
    const first = recolorSelection(store, '#ff0000', { tint, requests });
    const second = recolorSelection(store, '#00ff00', { tint, requests });
    tints['#00ff00'].resolve('data:image/png;base64,GREEN');
    await second;
    tints['#ff0000'].resolve('data:image/png;base64,RED');
    await first;
    expect(el(store, 'logo')).toMatchObject({ color: '#00ff00', content: 'data:image/png;base64,GREEN' });
    expect(store.getState().frontHistory).toHaveLength(2);
  });

  test('each element gets its own picture tinted; one without a picture gets the colour only', async () => {
    const store = makeStore();
    select(store, ['shape', 'photo', 'logo']);
    const tint = async (src, color) => `${src}+${color}`;
    await recolorSelection(store, 'linear-gradient(90deg, #ff0000, #0000ff)', { tint, requests: createRequestCounter() });
    const gradient = 'linear-gradient(90deg, #ff0000, #0000ff)';
    expect(el(store, 'shape')).toMatchObject({ color: gradient });
    expect(el(store, 'logo')).toMatchObject({ color: gradient, content: `data:image/png;base64,LOGO+${gradient}` });
    expect(el(store, 'photo').content).toBe(`${PIC}+${gradient}`);
  });

  test('a result for a deleted element or one holding another picture by then is dropped', async () => {
    const store = makeStore();
    select(store, ['logo', 'photo']);
    const pending = deferred();
    const run = recolorSelection(store, '#ff0000', { tint: () => pending.promise, requests: createRequestCounter() });
    const list = store.getState().frontFace.elements
      .filter((e) => e.id !== 'photo')
      .map((e) => (e.id === 'logo' ? { ...e, content: 'data:image/png;base64,OTHER' } : e));
    store.actions.commitDesignChange(list);
    const length = store.getState().frontHistory.length;
    pending.resolve('data:image/png;base64,TINTED');
    await run;
    expect(el(store, 'logo').content).toBe('data:image/png;base64,OTHER');
    expect(el(store, 'photo')).toBeUndefined();
    expect(store.getState().frontHistory).toHaveLength(length);
  });
});
