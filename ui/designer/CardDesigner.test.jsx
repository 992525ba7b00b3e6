// The designer driven as a user drives it: element boxes, the rotation knob,
// the toolbars, and the design going to and coming from the root.
import {
  afterEach, describe, expect, test, vi,
} from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from './testing/designerHarness.jsx';

let d;
afterEach(() => d?.unmount());

describe('element box', () => {
  test('a drag of 7 px adds one history entry; a drag ending where it began adds none', () => {
    d = mountDesigner();
    d.drag('name', 7, 0);
    expect(d.element('name')).toMatchObject({ x: 57, y: 150 });
    expect(d.historyLength()).toBe(2);
    d.drag('name', 12, 5);
    d.drag('name', -12, -5);
    expect(d.historyLength()).toBe(4);
    d.drag('name', 0, 0);
    expect(d.historyLength()).toBe(4);
    expect(d.selectedIds()).toEqual(['name']);
  });

  test('at zoom 2 the box follows the pointer: 20 screen pixels move it 10 design pixels', () => {
    d = mountDesigner();
    d.run((store) => store.view.setZoom(2));
    d.drag('mobile', 10, 0);
    expect(d.element('mobile').x).toBe(60);
  });

  test('a locked element is selected by a click but does not drag; its knob still turns it', () => {
    d = mountDesigner();
    d.run((store) => store.actions.updateElement('photo', { locked: true }));
    d.drag('photo', 30, 30);
    expect(d.element('photo')).toMatchObject({ x: 125, y: 20 });
    expect(d.selectedIds()).toEqual(['photo']);
    expect(d.part('photo', 'rotation-handle-circle')).not.toBeNull();
    expect(d.box('photo').querySelector('.handle-br')).not.toBeNull();
    expect(d.box('name').querySelector('.handle-br')).toBeNull();
    const before = d.historyLength();
    d.turn('photo', [400, 80]);
    expect(d.element('photo')).toMatchObject({ rotation: 90, x: 125, y: 20 });
    expect(d.historyLength()).toBe(before + 1);
  });

  test.each([
    ['straight above', [175, -100], 0],
    ['to the right', [400, 80], 90],
    ['below', [175, 400], 180],
    ['to the left', [-50, 80], 270],
    ['up and right', [275, -20], 45],
  ])('the knob with the pointer %s of the centre gives %s degrees', (_, point, rotation) => {
    d = mountDesigner();
    d.click('photo');
    d.turn('photo', point);
    expect(d.element('photo').rotation).toBe(rotation);
  });

  test('turning writes live and makes one entry at release; a press without a move makes none', () => {
    d = mountDesigner();
    d.click('photo');
    d.turn('photo', [400, 80], [175, 400], [-50, 80]);
    expect(d.element('photo').rotation).toBe(270);
    expect(d.historyLength()).toBe(2);
    d.turn('photo');
    expect(d.historyLength()).toBe(2);
    expect(d.state().activeRotateState).toBeNull();
  });

  test('with two buttons held the knob does not turn the element', () => {
    d = mountDesigner();
    d.click('photo');
    const knob = d.part('photo', 'rotation-handle-circle');
    d.run((store) => store.setState({ activeRotateState: { id: 'photo' } }));
    d.pointerMove(400, 80, { buttons: 3 });
    expect(d.element('photo').rotation).toBe(0);
    expect(knob).not.toBeNull();
  });

  test('Ctrl+click adds and removes; a plain click leaves only the clicked element', () => {
    d = mountDesigner();
    d.click('name');
    d.click('mobile', { ctrl: true });
    d.click('photo', { meta: true });
    expect(d.selectedIds()).toEqual(['name', 'mobile', 'photo']);
    d.click('mobile', { ctrl: true });
    expect(d.selectedIds()).toEqual(['name', 'photo']);
    d.click('department');
    expect(d.selectedIds()).toEqual(['department']);
  });

  test.each(['pen', 'erase', 'brush'])('in the %s tool a selected element shows no border, knob or handles', (tool) => {
    d = mountDesigner();
    d.click('name');
    expect(d.part('name', 'selected-element-border')).not.toBeNull();
    expect(d.box('name').querySelectorAll('.handle-br, .handle-bl, .handle-tr, .handle-tl')).toHaveLength(4);
    d.run((store) => store.tools.setTool(tool));
    for (const part of ['selected-element-border', 'rotation-handle-line', 'rotation-handle-circle']) {
      expect(d.part('name', part)).toBeNull();
    }
    expect(d.box('name').querySelector('.handle-br')).toBeNull();
  });

  test('the border and knob lie inside the turned and mirrored container and are left out of captures', () => {
    d = mountDesigner();
    d.run((store) => store.actions.updateElement('photo', { rotation: 30, flipX: true }));
    d.click('photo');
    expect(d.elementContainer('photo').style.transform).toBe('rotate(30deg) scale(-1, 1)');
    for (const part of ['selected-element-border', 'rotation-handle-line', 'rotation-handle-circle']) {
      expect(d.part('photo', part).getAttribute('data-html2canvas-ignore')).toBe('true');
    }
  });

  test('in the pen tool a click makes an element editable in one entry; a photo stays a photo', () => {
    d = mountDesigner();
    d.run((store) => store.tools.setTool('pen'));
    d.click('name');
    expect(d.element('name').type).toBe('custom_shape');
    expect(d.element('name').points.length).toBeGreaterThan(2);
    d.click('photo');
    expect(d.element('photo').type).toBe('photo');
    expect(d.historyLength()).toBe(3);
  });
});

describe('toolbars', () => {
  test('Undo is disabled at start and Redo after a change; Undo then Redo walk the history', () => {
    d = mountDesigner();
    const undo = () => d.button('Undo / पूर्ववत करें (Ctrl+Z)');
    const redo = () => d.button('Redo / फिर से करें (Ctrl+Y / Ctrl+Shift+Z)');
    expect(undo().disabled).toBe(true);
    expect(redo().disabled).toBe(true);
    d.drag('name', 7, 0);
    expect(undo().disabled).toBe(false);
    expect(redo().disabled).toBe(true);
    d.clickButton('Undo / पूर्ववत करें (Ctrl+Z)');
    expect(d.element('name').x).toBe(50);
    expect(redo().disabled).toBe(false);
    d.clickButton('Redo / फिर से करें (Ctrl+Y / Ctrl+Shift+Z)');
    expect(d.element('name').x).toBe(57);
  });

  test('the selection and paste groups follow the selection and the clipboard', () => {
    d = mountDesigner();
    const row = () => d.container.querySelectorAll('.toolbar-row')[1];
    expect(row().firstElementChild.textContent.startsWith('Size:')).toBe(true);
    expect(row().firstElementChild.style.borderLeft).toBe('');
    d.click('name');
    expect(d.button('Copy Layer (Ctrl+C)')).not.toBeNull();
    expect(d.button('Paste Layer (Ctrl+V)')).toBeNull();
    d.clickButton('Copy Layer (Ctrl+C)');
    expect(d.button('Paste Layer (Ctrl+V)')).not.toBeNull();
    d.clickButton('Back');
    expect(d.state().currentSide).toBe('back');
    expect(d.button('Copy Layer (Ctrl+C)')).toBeNull();
    expect(row().firstElementChild.className).toContain('paste-group');
    expect(row().firstElementChild.style.borderLeft).toBe('');
    d.clickButton('Paste Layer (Ctrl+V)');
    expect(d.elements().at(-1)).toMatchObject({ content: 'Full Name', x: 65, y: 165 });
  });

  test('lock, merge label and delete act on the selection', () => {
    d = mountDesigner();
    d.click('name');
    d.click('mobile', { ctrl: true });
    expect(d.button('Merge Selected Layers (Ctrl+M)').textContent).toBe('Merge (2)');
    d.clickButton('Lock Layer');
    expect(d.element('name').locked).toBe(true);
    expect(d.element('mobile').locked).toBe(true);
    expect(d.button('Unlock Layer')).not.toBeNull();
    d.clickButton('Delete Layer (Del)');
    expect(d.element('name')).toBeDefined();
    d.clickButton('Unlock Layer');
    d.clickButton('Delete Layer (Del)');
    expect(d.element('name')).toBeUndefined();
    expect(d.selectedIds()).toEqual([]);
  });

  test('zoom steps: five presses out show 50 %, two more 30 %, and it stays there', () => {
    d = mountDesigner();
    const shown = () => d.container.querySelector('.zoom-value').textContent;
    for (let i = 0; i < 5; i += 1) d.clickButton('Zoom Out');
    expect(shown()).toBe('50%');
    d.clickButton('Zoom Out');
    d.clickButton('Zoom Out');
    expect(shown()).toBe('30%');
    d.clickButton('Zoom Out');
    expect(shown()).toBe('30%');
    for (let i = 0; i < 30; i += 1) d.clickButton('Zoom In');
    expect(shown()).toBe('300%');
  });

  test('size presets take the card orientation and make one entry each; the active mark follows width', () => {
    d = mountDesigner();
    const standard = () => d.button('Standard');
    expect(standard().className).not.toContain('active');
    d.clickButton('Standard');
    expect(d.state().dimensions).toEqual({ width: 204, height: 324 });
    expect(standard().className).toContain('active');
    d.clickButton('Landscape');
    expect(d.state().dimensions).toEqual({ width: 324, height: 204 });
    d.clickButton('A6');
    expect(d.state().dimensions).toEqual({ width: 559, height: 397 });
    expect(d.historyLength()).toBe(4);
  });

  test('a shape from the pick-list adds one element and closes the list; the tool stays', () => {
    d = mountDesigner();
    d.clickButton('Add Photo (फोटो / शेप)');
    expect(d.state().photoMenuOpen).toBe(true);
    // While one pop-up is open a click elsewhere lands on its backdrop and only closes it.
    d.container.querySelector('.popup-backdrop').click();
    expect(d.state().photoMenuOpen).toBe(false);
    d.clickButton('Add Shape (आकृतियाँ)');
    d.clickButton('Heart Vector');
    expect(d.state().shapeMenuOpen).toBe(false);
    expect(d.elements().at(-1)).toMatchObject({ type: 'shape', shapeType: 'heart' });
    expect(d.elements()).toHaveLength(9);
    expect(d.state().currentTool).toBe('select');
  });

  test('the grid menu sets the grid; the boxes follow snapping at once', () => {
    d = mountDesigner();
    d.click('name');
    d.clickButton('Grid Tool (Click for options, Right-click toggle)');
    d.clickButton('20px');
    d.clickButton('OFF');
    const snapRow = [...d.container.querySelectorAll('.grid-context-menu span')].find((s) => s.textContent === 'Snap to Grid');
    act(() => snapRow.nextElementSibling.click());
    expect(d.state()).toMatchObject({ gridSize: 20, showGrid: true, snapToGrid: true });
    d.drag('name', 27, 0);
    expect(d.element('name').x).toBe(70);
    expect(d.container.querySelector('.canvas-grid-overlay')).not.toBeNull();
  });
});

describe('first toolbar row and toolbox', () => {
  test.each([
    ['a sync that returns three templates', { syncServerTemplates: async () => [1, 2, 3] },
      '☁️ Synced 3 server templates from your website!'],
    ['a sync that returns nothing', { syncServerTemplates: async () => null },
      '☁️ Synced 0 server templates from your website!'],
    ['no sync', {}, 'Cloud template sync service running!'],
  ])('"Sync Cloud" with %s', async (_, props, message) => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    d = mountDesigner(props);
    d.clickButton('Sync Cloud Templates from Website');
    await d.settle();
    expect(alert).toHaveBeenCalledWith(message);
    alert.mockRestore();
  });

  test('"Open Template Folder" only tells where templates are kept', () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    d = mountDesigner();
    d.clickButton('Open Template Folder');
    expect(alert).toHaveBeenCalledWith('Managing folders is currently handled by the browser local storage.');
    expect(d.historyLength()).toBe(1);
    alert.mockRestore();
  });

  test('the orientation items turn the card only when it is not already so', () => {
    d = mountDesigner();
    d.clickButton('Portrait');
    expect(d.historyLength()).toBe(1);
    d.clickButton('Landscape');
    d.clickButton('Landscape');
    expect(d.state()).toMatchObject({ orientation: 'landscape', dimensions: { width: 500, height: 350 } });
    expect(d.historyLength()).toBe(2);
  });

  test('tools that create an element stay chosen; right-click on the grid item toggles the grid', () => {
    d = mountDesigner();
    d.clickButton('QR Tool');
    expect(d.elements().at(-1)).toMatchObject({ type: 'qr', content: 'qr' });
    expect(d.selectedIds()).toEqual([d.elements().at(-1).id]);
    expect(d.state().currentTool).toBe('qr');
    expect(d.button('QR Tool').className).toContain('active');
    d.rightClickButton('Grid Tool (Click for options, Right-click toggle)');
    expect(d.state().showGrid).toBe(true);
    expect(d.state().gridMenuOpen).toBe(false);
  });

  test('switching sides empties the selection and shows the other side', () => {
    d = mountDesigner();
    d.click('name');
    d.clickButton('Back');
    expect(d.selectedIds()).toEqual([]);
    expect(d.button('Copy Layer (Ctrl+C)')).toBeNull();
    expect(d.box('address')).not.toBeNull();
    expect(d.box('name')).toBeNull();
  });
});

describe('size fields', () => {
  const field = () => d.container.querySelector('[aria-label="Card width"]');
  const type = (text) => act(() => { fireEvent.change(field(), { target: { value: text } }); });

  test('mm shows two decimals, takes typed numbers unrounded, and steps by one unit', () => {
    d = mountDesigner();
    d.clickButton('MM');
    expect(field().value).toBe('92.59');
    type('54');
    expect(d.state().dimensions.width).toBeCloseTo(54 * 3.78, 10);
    d.clickButton('W: +');
    expect(d.state().dimensions.width).toBeCloseTo(55 * 3.78, 10);
    expect(d.historyLength()).toBe(1);
  });

  test.each([
    ['', 1],
    ['0.2', 1],
    ['-5', 1],
  ])('typing "%s" stays in the field in the danger colour while the card keeps %s px', (text, px) => {
    d = mountDesigner();
    act(() => { fireEvent.focus(field()); });
    type(text);
    expect(d.state().dimensions.width).toBe(px);
    expect(field().value).toBe(text);
    expect(field().style.borderColor).toBe('var(--danger)');
    act(() => { fireEvent.blur(field()); });
    expect(field().value).toBe(String(px));
    expect(field().style.borderColor).toBe('rgba(255, 255, 255, 0.1)');
  });

  test('"-" on a 3 px card leaves 1 px', () => {
    d = mountDesigner({ savedDesign: { dimensions: { width: 3, height: 500 } } });
    d.clickButton('W: -');
    d.clickButton('W: -');
    d.clickButton('W: -');
    expect(d.state().dimensions.width).toBe(1);
  });
});

describe('design from and to the root', () => {
  test('a new designer reports the starter card named "Current Edit" at once and again after 300 ms', () => {
    d = mountDesigner();
    expect(d.reports).toHaveLength(1);
    expect(d.reports[0]).toMatchObject({
      name: 'Current Edit', dimensions: { width: 350, height: 500 }, unit: 'px', orientation: 'portrait',
    });
    expect(d.reports[0].front.elements.map((el) => el.content)).toEqual([
      'PHOTO', 'Full Name', 'Father Name', 'Designation', 'Department', 'EMP001', '9876543210', 'B+',
    ]);
    expect(d.reports[0].back.elements).toHaveLength(6);
    expect(d.reports[0].front.bg).toBe('#ffffff');
    d.advance(299);
    expect(d.reports).toHaveLength(1);
    d.advance(1);
    expect(d.reports).toHaveLength(2);
  });

  test('each change reports at once and restarts the 300 ms timer', () => {
    d = mountDesigner();
    d.advance(200);
    d.drag('name', 7, 0);
    expect(d.reports.at(-1).front.elements[1].x).toBe(57);
    const count = d.reports.length;
    d.advance(200);
    expect(d.reports).toHaveLength(count);
    d.advance(100);
    expect(d.reports).toHaveLength(count + 1);
  });

  test('the root handing back the design it got reloads nothing and keeps both histories', () => {
    d = mountDesigner();
    d.drag('name', 7, 0);
    d.rerender({ savedDesign: d.reports.at(-1) });
    d.rerender({ savedDesign: { ...d.reports.at(-1), name: 'Renamed' } });
    expect(d.historyLength()).toBe(2);
    expect(d.state().ownChangePending).toBe(false);
  });

  test('a design differing in content replaces each side it provides and restarts its history', () => {
    d = mountDesigner();
    d.drag('name', 7, 0);
    d.clickButton('Back');
    d.drag('address', 3, 0);
    d.rerender({
      savedDesign: {
        name: 'Other', dimensions: { width: 324, height: 204 }, orientation: 'landscape',
        front: { elements: [{ id: 'only', type: 'text', x: 1, y: 2, width: 3, height: 4 }], bg: '#000000' },
      },
    });
    expect(d.state().frontFace.elements.map((el) => el.id)).toEqual(['only']);
    expect(d.state().frontFace.bg).toBe('#000000');
    expect(d.historyLength('front')).toBe(1);
    expect(d.historyLength('back')).toBe(2);
    expect(d.element('address').x).toBe(28);
    expect(d.state()).toMatchObject({ dimensions: { width: 324, height: 204 }, orientation: 'landscape' });
  });

  test('a design with unusable fields takes only what is usable', () => {
    d = mountDesigner();
    d.rerender({
      savedDesign: {
        dimensions: { width: -4, height: 'x' }, unit: 'furlong', orientation: 'sideways',
        front: { elements: [null, 7, 'text', { id: 'ok', type: 'text', x: 0, y: 0, width: 5, height: 5 }] },
        back: { elements: 'none' },
      },
    });
    expect(d.state()).toMatchObject({ dimensions: { width: 350, height: 500 }, unit: 'px', orientation: 'portrait' });
    expect(d.state().frontFace.elements.map((el) => el.id)).toEqual(['ok']);
    expect(d.state().backFace.elements).toHaveLength(6);
  });

  test('a commit that changes nothing leaves the next design from the root in force', () => {
    d = mountDesigner();
    d.drag('name', 0, 0);
    d.clickButton('Undo / पूर्ववत करें (Ctrl+Z)');
    d.rerender({ savedDesign: { front: { elements: [] } } });
    expect(d.state().frontFace.elements).toEqual([]);
  });
});
