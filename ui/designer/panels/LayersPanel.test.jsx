// The layers panel in the designer: selection, moves, locks, deletes and the
// size control, each change one history entry on the shown side.
import { afterEach, describe, expect, test } from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from '../testing/designerHarness.jsx';

let d;
afterEach(() => d?.unmount());

const three = {
  front: {
    elements: [
      { id: 'a', type: 'text', content: 'Alpha', x: 0, y: 0, width: 10, height: 10 },
      { id: 'b', type: 'shape', shapeType: 'star', name: 'Star', x: 0, y: 0, width: 10, height: 10 },
      { id: 'c', type: 'photo', name: 'Portrait', x: 0, y: 0, width: 10, height: 10, locked: true },
    ],
  },
  back: { elements: [{ id: 'z', type: 'qr', x: 0, y: 0, width: 10, height: 10 }] },
};

const rows = () => [...d.container.querySelectorAll('.layers-panel .layer-row')];
const row = (id) => d.container.querySelector(`.layers-panel [data-layer-id="${id}"]`);
const rowButton = (id, title) => row(id).querySelector(`button[title="${title}"]`);
const click = (node, extra) => act(() => { fireEvent.click(node, extra); });
const ids = () => d.elements().map((el) => el.id);

describe('layers panel', () => {
  test('lists the side top-most first with labels and names, and the count', () => {
    d = mountDesigner({ savedDesign: three });
    expect(rows().map((r) => [r.querySelector('.layer-label').textContent, r.querySelector('.layer-name').textContent]))
      .toEqual([['#1', 'PHOTO'], ['#2', 'SHAPE (star)'], ['#3', 'Alpha']]);
    expect(d.container.querySelector('.layers-total').textContent).toBe('3 Total');
    expect(rowButton('c', 'Move Layer Up').disabled).toBe(true);
    expect(rowButton('a', 'Move Layer Down').disabled).toBe(true);
    expect(rowButton('b', 'Move Layer Up').disabled).toBe(false);
    d.clickButton('Back');
    expect(rows().map((r) => r.querySelector('.layer-name').textContent)).toEqual(['QR']);
  });

  test('clicks select one element, Ctrl-clicks add and remove; locked ones too', () => {
    d = mountDesigner({ savedDesign: three });
    click(row('c'));
    expect(d.selectedIds()).toEqual(['c']);
    click(row('a'), { ctrlKey: true });
    expect(d.selectedIds()).toEqual(['c', 'a']);
    expect(row('a').className).toContain('selected');
    click(row('c'), { metaKey: true });
    expect(d.selectedIds()).toEqual(['a']);
    click(row('b'));
    expect(d.selectedIds()).toEqual(['b']);
  });

  test.each([
    ['Move Layer Up', 'b', ['a', 'c', 'b']],
    ['Move Layer Down', 'b', ['b', 'a', 'c']],
    ['Delete Layer', 'c', ['a', 'b']],
  ])('"%s" on %s is one undo step and leaves the selection', (title, id, after) => {
    d = mountDesigner({ savedDesign: three });
    click(row('a'));
    click(rowButton(id, title));
    expect(ids()).toEqual(after);
    expect(d.selectedIds()).toEqual(['a']);
    expect(d.historyLength()).toBe(2);
    d.run((store) => store.actions.undoDesign());
    expect(ids()).toEqual(['a', 'b', 'c']);
    expect(d.historyLength('back')).toBe(1);
  });

  test('deleting a selected element takes it out of the selection', () => {
    d = mountDesigner({ savedDesign: three });
    click(row('a'));
    click(row('b'), { ctrlKey: true });
    click(rowButton('a', 'Delete Layer'));
    expect(d.selectedIds()).toEqual(['b']);
  });

  test('the lock button flips locked as one step and shows the other title', () => {
    d = mountDesigner({ savedDesign: three });
    click(rowButton('c', 'Unlock Layer'));
    expect(d.element('c').locked).toBe(false);
    click(rowButton('c', 'Lock Layer'));
    expect(d.element('c').locked).toBe(true);
    expect(d.historyLength()).toBe(3);
    expect(d.selectedIds()).toEqual([]);
  });

  test('the header merge button shows with two selected and reads "Merging..." while a merge runs', () => {
    d = mountDesigner({ savedDesign: three });
    expect(d.container.querySelector('.layers-merge-btn')).toBeNull();
    click(row('a'));
    click(row('b'), { ctrlKey: true });
    const merge = d.container.querySelector('.layers-merge-btn');
    expect(merge.textContent).toBe('Merge (2)');
    expect(merge.title).toBe('Merge selected layers into one layer (Ctrl+M)');
    d.run((store) => store.setState({ mergeBusy: true }));
    expect(d.container.querySelector('.layers-merge-btn').textContent).toBe('Merging...');
    expect(d.container.querySelector('.layers-merge-btn').disabled).toBe(true);
    expect(rowButton('c', 'Merge Selected Layers (Ctrl+M)').disabled).toBe(true);
  });

  test('a row merge button merges the selection, not its row', () => {
    d = mountDesigner({ savedDesign: three });
    let called = 0;
    d.run((store) => { store.actions.mergeLayers = () => { called += 1; }; });
    click(row('a'));
    click(rowButton('c', 'Merge Selected Layers (Ctrl+M)'));
    expect(called).toBe(1);
    expect(d.selectedIds()).toEqual(['a']);
  });

  test('the size control steps the list height by 50 within 100 to 650 px', () => {
    d = mountDesigner({ savedDesign: three });
    const list = () => d.container.querySelector('.layers-list');
    expect(list().style.height).toBe('250px');
    for (let i = 0; i < 10; i += 1) d.clickButton('Expand Layers Panel');
    expect(d.state().layersPanelHeight).toBe(650);
    expect(d.container.querySelector('.layers-height').textContent).toBe('650px');
    for (let i = 0; i < 20; i += 1) d.clickButton('Shrink Layers Panel');
    expect(list().style.height).toBe('100px');
    expect(d.historyLength()).toBe(1);
  });

  test('a side without elements says so', () => {
    d = mountDesigner({ savedDesign: { front: { elements: [] } } });
    expect(d.container.querySelector('.layers-list').textContent).toBe('No elements in this card');
  });
});
