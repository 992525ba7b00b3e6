import { describe, expect, it } from 'vitest';
import { createDesignerStore } from '../../state/designerStore.js';
import { autoSmoothOutline, setPenCornerRounding, straightenOutline } from './penPanelActions.js';
import { tintImage } from '../../operations/tintImage.js';

const outline = {
  id: 'o', type: 'custom_shape', x: 10, y: 10, width: 100, height: 100, color: '#3b82f6', cornerRadius: 12,
  points: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }],
  curves: [{ cx: 50, cy: -30 }, { cx: 100, cy: 50 }, { cx: 50, cy: 100 }, { cx: 0, cy: 50 }],
};

function storeWithOutline() {
  const store = createDesignerStore({ savedDesign: { front: { elements: [outline] } } });
  store.history.syncFromSavedDesign({ front: { elements: [outline] } });
  return store;
}

const current = (store) => store.getState().frontFace.elements[0];

describe('pen panel operations', () => {
  it.each([
    ['corner rounding', (s) => setPenCornerRounding(s, 'o', 30), { cornerRadius: 30, curves: outline.curves }],
    ['Auto-Smooth', (s) => autoSmoothOutline(s, 'o'), { cornerRadius: 0 }],
    ['Straighten', (s) => straightenOutline(s, 'o'), { cornerRadius: 0, curves: [{ cx: 50, cy: 0 }, { cx: 100, cy: 50 }, { cx: 50, cy: 100 }, { cx: 0, cy: 50 }] }],
  ])('%s is one history entry and undoes whole', (_, run, expected) => {
    const store = storeWithOutline();
    run(store);
    expect(current(store)).toMatchObject(expected);
    expect(store.getState().frontHistory).toHaveLength(2);
    store.actions.undoDesign();
    expect(current(store)).toEqual(outline);
  });

  it('does nothing for an element that is gone', () => {
    const store = storeWithOutline();
    straightenOutline(store, 'missing');
    expect(store.getState().frontHistory).toHaveLength(1);
  });
});

describe('tintImage', () => {
  it.each([['https://example.test/logo.png'], [''], [null]])('hands back %j unchanged', async (content) => {
    await expect(tintImage(content, '#ff0000')).resolves.toBe(content);
  });
});
