// What an edit redraws: the card's boxes and the layer rows of the elements it
// changed, not those of every other element (on a side of a hundred elements
// that was several frames per slider step), and the background panel only for
// background changes.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from '../testing/designerHarness.jsx';

// Each count is one drawing of an element's box on the card, of its layer row,
// or of the background panel (its picture preview).
const drawn = vi.hoisted(() => ({ boxes: new Map(), rows: new Map(), background: 0 }));
const bump = (map, id) => map.set(id, (map.get(id) ?? 0) + 1);

vi.mock('../../model/ElementContentView.jsx', async (importOriginal) => {
  const { default: Original, ...rest } = await importOriginal();
  return {
    ...rest,
    default: function CountedContentView(props) {
      bump(drawn.boxes, props.el.id);
      return <Original {...props} />;
    },
  };
});
vi.mock('../panels/layerRows.js', async (importOriginal) => {
  const original = await importOriginal();
  return { ...original, layerName: (el) => { bump(drawn.rows, el.id); return original.layerName(el); } };
});
vi.mock('../panels/backgroundFields.js', async (importOriginal) => {
  const original = await importOriginal();
  return { ...original, previewBackgroundSize: (size) => { drawn.background += 1; return original.previewBackgroundSize(size); } };
});

let d;
afterEach(() => d?.unmount());

const PICTURE = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const IDS = ['a', 'b', 'c', 'd', 'e'];
const design = {
  front: {
    elements: IDS.map((id, i) => ({ id, type: 'text', content: `Field ${id}`, x: 10, y: 10 + i * 30, width: 80, height: 20 })),
    bgImg: PICTURE,
  },
  back: { elements: [{ id: 'a', type: 'text', content: 'Back a', x: 10, y: 10, width: 80, height: 20 }] },
};

const panel = () => d.container.querySelector('.properties-panel');
const change = (node, value) => act(() => { fireEvent.change(node, { target: { value } }); });
const click = (node) => act(() => { fireEvent.click(node); });

/** What `edit` draws, as { boxes, rows } of the ids drawn (sorted) and the background panel's count. */
function drawnBy(edit) {
  drawn.boxes.clear();
  drawn.rows.clear();
  drawn.background = 0;
  edit();
  return { boxes: [...drawn.boxes.keys()].sort(), rows: [...drawn.rows.keys()].sort(), background: drawn.background };
}

describe('an edit redraws only what it changed', () => {
  test.each([
    ['an opacity step on one element', ['c'], () => change(panel().querySelector('[aria-label="Opacity"]'), '0.5'), ['c']],
    ['a keystroke in the text of one element', ['b'], () => change(panel().querySelector('textarea'), 'Field bx'), ['b']],
    ['"Bold" on two selected elements', ['a', 'd'], () => click(panel().querySelector('[title="Bold"]')), ['a', 'd']],
    ['Undo of an opacity step', ['c'], () => {
      change(panel().querySelector('[aria-label="Opacity"]'), '0.5');
      drawn.boxes.clear();
      drawn.rows.clear();
      d.run((store) => store.actions.undoDesign());
    }, ['c']],
  ])('%s', (_name, selected, edit, changed) => {
    d = mountDesigner({ savedDesign: design });
    d.run((store) => store.selection.select(selected));
    const seen = drawnBy(edit);
    expect(seen.boxes).toEqual(changed);
    expect(seen.rows).toEqual(changed);
    expect(seen.background).toBe(0);
  });

  test('a layer move redraws the two elements that swap places', () => {
    d = mountDesigner({ savedDesign: design });
    const up = d.container.querySelector('.layers-panel [data-layer-id="b"] [title="Move Layer Up"]');
    const seen = drawnBy(() => click(up));
    expect(d.elements().map((el) => el.id)).toEqual(['a', 'c', 'b', 'd', 'e']);
    expect(seen.boxes).toEqual(['b', 'c']);
    expect(seen.rows).toEqual(['b', 'c']);
  });

  test('a background change redraws the background panel and no element', () => {
    d = mountDesigner({ savedDesign: design });
    const rotateUp = d.container.querySelector('.canvas-settings .bg-rotation-row .bg-step-btn:nth-of-type(2)');
    const seen = drawnBy(() => click(rotateUp));
    expect(d.state().frontFace.bgRotation).toBe(1);
    expect(seen).toEqual({ boxes: [], rows: [], background: 1 });
  });
});
