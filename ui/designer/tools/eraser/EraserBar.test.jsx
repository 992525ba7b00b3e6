// The eraser's bar, menu and outline driven through the designer.
import { afterEach, describe, expect, test } from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from '../../testing/designerHarness.jsx';

let d;
afterEach(() => d?.unmount());

function eraser() {
  d = mountDesigner({ savedDesign: { front: { elements: [{ id: 'a', type: 'shape', x: 10, y: 10, width: 50, height: 50, color: '#ff0000' }] } } });
  d.clickButton('Eraser Tool (Right-Click for shapes)');
  return d;
}

describe('eraser bar and outline', () => {
  test('the bar sets size, shape and edge; a typed size is held within 5 to 500', () => {
    eraser();
    d.clickButton('Square Brush');
    d.clickButton('Sharp Crisp Edges');
    d.clickButton('120');
    expect(d.state()).toMatchObject({ eraserShape: 'rect', eraserEdge: 'hard', eraserSize: 120 });
    const field = d.container.querySelector('.eraser-bar input[type="number"]');
    act(() => { fireEvent.change(field, { target: { value: '9000' } }); });
    expect(d.state().eraserSize).toBe(500);
    d.clickButton('Round Brush');
    d.clickButton('Soft Edge');
    expect(d.state()).toMatchObject({ eraserShape: 'circle', eraserEdge: 'soft' });
    expect(d.elements()).toEqual([expect.objectContaining({ id: 'a', type: 'shape' })]);
    expect(d.historyLength()).toBe(1);
  });

  test('the outline follows the pointer at the brush size and hides when the pointer leaves', () => {
    eraser();
    d.pointerMove(100, 80, { buttons: 0 });
    const outline = d.container.querySelector('.eraser-outline');
    expect(outline.style.left).toBe('85px');
    expect(outline.style.top).toBe('65px');
    expect(outline.style.width).toBe('30px');
    expect(outline.style.borderRadius).toBe('50%');
    act(() => { fireEvent.mouseLeave(d.workspace()); });
    expect(d.container.querySelector('.eraser-outline')).toBeNull();
    act(() => { fireEvent.mouseMove(d.button('Pen Tool (Custom Shape)'), { clientX: 5, clientY: 5, buttons: 0 }); });
    expect(d.container.querySelector('.eraser-outline')).toBeNull();
  });

  test('the menu sets shape (choosing the eraser) and mode, closing itself', () => {
    d = mountDesigner();
    d.rightClickButton('Eraser Tool (Right-Click for shapes)');
    d.clickButton('Rectangle Box');
    expect(d.state()).toMatchObject({ eraserShape: 'rect', currentTool: 'erase', eraserMenuOpen: false });
    d.rightClickButton('Eraser Tool (Right-Click for shapes)');
    expect(d.container.textContent).toContain('Brush Size (30px)');
    d.clickButton('OUTErase Outside (Crop)');
    expect(d.state()).toMatchObject({ eraseMode: 'outer', eraserMenuOpen: false });
  });
});
