// The designer's store without the page: history per side, loading designs from
// the root and reporting changes back.
import {
  afterEach, beforeEach, describe, expect, test, vi,
} from 'vitest';
import { createDesignerStore, SECOND_REPORT_DELAY_MS } from './designerStore.js';
import { HISTORY_LIMIT } from './designHistory.js';

const text = (id, x = 0) => ({ id, type: 'text', x, y: 0, width: 10, height: 10, content: id });

function storeWith(savedDesign = null, options = {}) {
  const reports = [];
  const store = createDesignerStore({ savedDesign, onDesignSave: (d) => reports.push(d), ...options });
  store.history.syncFromSavedDesign(savedDesign);
  store.publishDesign();
  return { store, reports, s: () => store.getState() };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('history', () => {
  test(`holds at most ${HISTORY_LIMIT} entries: after 50 commits the loaded state is gone`, () => {
    const { store, s } = storeWith({ front: { elements: [text('a', 0)] } });
    for (let i = 1; i <= 50; i += 1) store.actions.commitDesignChange([text('a', i)]);
    expect(s().frontHistory).toHaveLength(50);
    expect(s().frontHistoryIndex).toBe(49);
    for (let i = 0; i < 60; i += 1) store.actions.undoDesign();
    expect(s().frontFace.elements[0].x).toBe(1);
    expect(s().frontHistoryIndex).toBe(0);
  });

  test('an equal commit records nothing, also with a copied list and a background equal to the current', () => {
    const { store, s } = storeWith({ front: { elements: [text('a')] } });
    store.actions.commitDesignChange([{ ...text('a') }], { bg: '#ffffff' });
    store.actions.setFaceBackground('bgX', 50);
    store.actions.commitDesignChange(undefined, { dimensions: { width: 350, height: 500 } });
    expect(s().frontHistory).toHaveLength(1);
    store.actions.commitDesignChange([text('a', 5)]);
    store.actions.commitDesignChange([text('a', 5)]);
    expect(s().frontHistory).toHaveLength(2);
  });

  test('a commit after undo drops the redo tail', () => {
    const { store, s } = storeWith({ front: { elements: [text('a')] } });
    store.actions.commitDesignChange([text('a', 1)]);
    store.actions.commitDesignChange([text('a', 2)]);
    store.actions.undoDesign();
    store.actions.undoDesign();
    store.actions.commitDesignChange([text('a', 9)]);
    expect(store.history.canRedo()).toBe(false);
    store.actions.redoDesign();
    expect(s().frontFace.elements[0].x).toBe(9);
    expect(s().frontHistory.map((h) => h.elements[0].x)).toEqual([0, 9]);
  });

  test("undo on the back restores the back's elements, background, size and orientation; the front stays", () => {
    const { store, s } = storeWith({ front: { elements: [text('f')] }, back: { elements: [text('b')] } });
    store.actions.switchSide('back');
    store.actions.commitDesignChange([text('b', 4)], { bg: '#111111' });
    store.actions.switchSide('front');
    store.actions.commitDesignChange([text('f', 7)]);
    store.actions.toggleOrientation();
    store.actions.switchSide('back');
    store.actions.undoDesign();
    expect(s().backFace.elements[0].x).toBe(0);
    expect(s().backFace.bg).toBe('#ffffff');
    expect(s().dimensions).toEqual({ width: 350, height: 500 });
    expect(s().orientation).toBe('portrait');
    // The front keeps what the toggle made of it: x 7 scaled by 500 / 350.
    expect(s().frontFace.elements[0].x).toBeCloseTo(10, 6);
  });

  test('undo keeps selected only the ids of the restored list', () => {
    const { store, s } = storeWith({ front: { elements: [text('a')] } });
    store.actions.commitDesignChange([text('a'), text('b'), text('c')]);
    store.selection.select(['c', 'a', 'b']);
    store.actions.commitDesignChange([text('a'), text('c')]);
    store.actions.undoDesign();
    store.actions.undoDesign();
    expect(s().selectedIds).toEqual(['a']);
  });

  test('a commit with a side goes to that side while the other is shown', () => {
    const { store, s } = storeWith({ front: { elements: [text('f')] }, back: { elements: [text('b')] } });
    store.actions.switchSide('back');
    store.actions.commitDesignChange([text('f', 3)], undefined, 'front');
    expect(s().frontFace.elements[0].x).toBe(3);
    expect(s().frontHistory).toHaveLength(2);
    expect(s().backHistory).toHaveLength(1);
  });

  test('snapshots share picture texts with the design instead of copying them', () => {
    const picture = `data:image/png;base64,${'A'.repeat(1000)}`;
    const { store, s } = storeWith({ front: { elements: [{ ...text('p'), type: 'image', content: picture }] } });
    store.actions.updateElement('p', { x: 5 });
    expect(s().frontHistory[1].elements[0]).not.toBe(s().frontFace.elements[0]);
    expect(s().frontHistory[1].elements[0].content).toBe(picture);
  });
});

describe('loading and reporting', () => {
  test('reports at once on a change and once more 300 ms after the last change', () => {
    const { store, reports } = storeWith();
    expect(reports).toHaveLength(1);
    vi.advanceTimersByTime(100);
    store.actions.commitDesignChange([text('a')]);
    expect(reports).toHaveLength(2);
    vi.advanceTimersByTime(SECOND_REPORT_DELAY_MS - 1);
    expect(reports).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(reports).toHaveLength(3);
    expect(reports[2].front.elements).toEqual([text('a')]);
  });

  test("the report carries the root's fields and face fields, overlaid with the working ones", () => {
    const saved = {
      name: 'Card', extra: 7, front: { elements: [text('a')], note: 'kept', bgImg: '' }, back: { elements: [] },
    };
    const { reports } = storeWith(saved);
    expect(reports[0]).toMatchObject({
      name: 'Card', extra: 7, unit: 'px', orientation: 'portrait', dimensions: { width: 350, height: 500 },
    });
    expect(reports[0].front).toEqual({
      elements: [text('a')], note: 'kept', bg: '#ffffff', bgImg: null, bgSize: 'fit-stretch', bgScale: 100, bgX: 50,
      bgY: 50, bgRotation: 0,
    });
  });

  test('an undo after a no-op commit: the design the root hands in next is still taken', () => {
    // The root here never hands the designer's own reports back.
    const store = createDesignerStore({ savedDesign: null, onDesignSave: () => {} });
    store.actions.commitDesignChange();
    store.actions.undoDesign();
    store.actions.redoDesign();
    expect(store.getState().ownChangePending).toBe(false);
    store.history.syncFromSavedDesign({ front: { elements: [text('new')] } });
    expect(store.getState().frontFace.elements).toEqual([text('new')]);
  });

  test.each([
    ['the very design last reported', (last) => last, 2],
    ['a copy differing only in name', (last) => ({ ...last, name: 'Other', timestamp: 'x' }), 2],
    ['a copy differing in content', (last) => ({ ...last, unit: 'mm' }), 1],
  ])('handing back %s', (_, make, frontHistoryLength) => {
    const { store, reports, s } = storeWith();
    store.actions.commitDesignChange([text('a')]);
    store.history.syncFromSavedDesign(reports.at(-1));
    store.history.syncFromSavedDesign(make(reports.at(-1)));
    expect(s().frontHistory).toHaveLength(frontHistoryLength);
  });

  test('each report names the design the designer had taken: the second report of a start made before a handed-in design is taken names none', () => {
    const taken = [];
    const store = createDesignerStore({ savedDesign: null, onDesignSave: (d, t) => taken.push(t) });
    store.publishDesign();
    const restored = { name: 'Restored', front: { elements: [text('r')] } };
    // The root has handed the design in (its properties), the designer has not yet taken it.
    store.setProps({ savedDesign: restored });
    vi.advanceTimersByTime(SECOND_REPORT_DELAY_MS);
    expect(taken).toEqual([null, null]);
    store.history.syncFromSavedDesign(restored);
    expect(store.getState().frontFace.elements).toEqual([text('r')]);
    expect(taken.at(-1)).toBe(restored);
    // Its own report handed back, and a copy of it, are taken as they are.
    const echo = { ...restored, name: 'Renamed' };
    store.history.syncFromSavedDesign(echo);
    store.actions.commitDesignChange([text('r2')]);
    expect(taken.at(-1)).toBe(echo);
  });

  test('a front-only design replaces the front and its history; the back keeps both', () => {
    const { store, reports, s } = storeWith();
    store.actions.switchSide('back');
    store.actions.commitDesignChange([text('b')]);
    store.history.syncFromSavedDesign(reports.at(-1));
    store.history.syncFromSavedDesign({ front: { elements: [text('f')], bgImg: 'data:x' }, unit: 'cm' });
    expect(s().frontFace).toMatchObject({ elements: [text('f')], bgImg: 'data:x' });
    expect(s().frontHistory).toHaveLength(1);
    expect(s().frontHistory[0].bgImg).toBe('data:x');
    expect(s().backFace.elements).toEqual([text('b')]);
    expect(s().backHistory).toHaveLength(2);
    expect(s().unit).toBe('cm');
  });

  test('a design without element lists changes only unit, size and orientation; selection untouched', () => {
    const { store, s } = storeWith();
    store.selection.select(['name']);
    store.history.syncFromSavedDesign({ dimensions: { width: 204, height: 324 }, orientation: 'landscape' });
    expect(s()).toMatchObject({ dimensions: { width: 204, height: 324 }, orientation: 'landscape', unit: 'px' });
    expect(s().frontFace.elements).toHaveLength(8);
    expect(s().selectedIds).toEqual(['name']);
  });

  test('a design with unusable fields at creation starts from its usable fields and the starter card', () => {
    const { s, reports } = storeWith({
      dimensions: { width: 0, height: 400 }, unit: 7, orientation: 'upside',
      front: { elements: [undefined, { id: 'x', type: 'text' }], bg: '', bgScale: 0, bgX: 0, bgRotation: 'left' },
      back: 'nothing',
    });
    expect(s()).toMatchObject({ dimensions: { width: 350, height: 500 }, unit: 'px', orientation: 'portrait' });
    expect(s().frontFace).toEqual({
      elements: [{ id: 'x', type: 'text' }], bg: '#ffffff', bgImg: null, bgSize: 'fit-stretch', bgScale: 100, bgX: 0,
      bgY: 50, bgRotation: 0,
    });
    expect(s().backFace.elements.map((el) => el.id)).toEqual([
      'qr_code', 'address_title', 'address', 'terms_title', 'terms', 'signature',
    ]);
    expect(reports).toHaveLength(1);
  });

  test('after dispose no report is sent', () => {
    const { store, reports } = storeWith();
    store.dispose();
    store.actions.commitDesignChange([text('a')]);
    vi.advanceTimersByTime(1000);
    expect(reports).toHaveLength(1);
  });
});
