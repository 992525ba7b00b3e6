// Pen editing driven through the designer: entering the tool, inserting,
// dragging and deleting nodes on the overlay.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from '../../testing/designerHarness.jsx';

const square = {
  id: 'sq', type: 'custom_shape', x: 100, y: 100, width: 100, height: 50, color: '#00aa00',
  points: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }],
  curves: [{ cx: 50, cy: 0 }, { cx: 100, cy: 50 }, { cx: 50, cy: 100 }, { cx: 0, cy: 50 }],
};

let d;
afterEach(() => d?.unmount());

function penOn(elements, selected) {
  d = mountDesigner({ savedDesign: { front: { elements } } });
  d.run((store) => store.selection.select(selected));
  d.clickButton('Pen Tool (Custom Shape)');
  return d;
}

const screenEvent = (x, y, extra = {}) => {
  const p = d.screenPoint(x, y);
  return { clientX: p.x, clientY: p.y, button: 0, buttons: 1, ...extra };
};

describe('pen tool', () => {
  test('with nothing selected adds a selected octagon of 8 nodes and 8 controls', () => {
    penOn([], []);
    const added = d.selectedElement();
    expect(added).toMatchObject({ type: 'custom_shape' });
    expect(added.points).toHaveLength(8);
    expect(added.curves).toHaveLength(8);
    expect(d.container.querySelectorAll('.pen-node-handle')).toHaveLength(8);
  });

  test('a selected star becomes a 10-node outline of its colour in one entry; choosing the pen again changes nothing', () => {
    penOn([{ id: 's', type: 'shape', shapeType: 'star', x: 10, y: 10, width: 80, height: 80, color: '#123456' }], ['s']);
    expect(d.element('s')).toMatchObject({ type: 'custom_shape', color: '#123456' });
    expect(d.element('s').points).toHaveLength(10);
    expect(d.historyLength()).toBe(2);
    d.clickButton('Pen Tool (Custom Shape)');
    expect(d.historyLength()).toBe(2);
  });

  test('a press on the outline halfway along the top edge inserts a node there, one entry', () => {
    penOn([square], ['sq']);
    const hit = d.container.querySelector('.pen-hit-line');
    act(() => { fireEvent.mouseDown(hit, screenEvent(150, 101)); });
    expect(d.element('sq').points[1]).toEqual({ x: 50, y: 0 });
    expect(d.element('sq').points).toHaveLength(5);
    expect(d.historyLength()).toBe(2);
    expect(d.container.querySelectorAll('.pen-node-handle')).toHaveLength(5);
  });

  test('a node drag is live, clamped, and makes one entry at the release', () => {
    penOn([square], ['sq']);
    const node = d.container.querySelectorAll('.pen-node-handle')[2];
    act(() => { fireEvent.mouseDown(node, screenEvent(200, 150)); });
    d.pointerMove(220, 160);
    expect(d.element('sq').points[2]).toEqual({ x: 120, y: 120 });
    d.pointerMove(5000, 160);
    expect(d.element('sq').points[2]).toEqual({ x: 500, y: 120 });
    expect(d.historyLength()).toBe(1);
    d.pointerUp(5000, 160);
    expect(d.historyLength()).toBe(2);
    expect(d.state().activeDragPoint).toBeNull();
    d.pointerMove(300, 300);
    expect(d.element('sq').points[2]).toEqual({ x: 500, y: 120 });
  });

  test('a control drag on a turned element follows the pointer', () => {
    penOn([{ ...square, rotation: 90 }], ['sq']);
    const control = d.container.querySelectorAll('.pen-curve-handle')[0];
    act(() => { fireEvent.mouseDown(control, screenEvent(0, 0)); });
    // Turned 90° about its centre (150, 125): the local point (50 %, -20 %) = (50, -10) px lies at design (185, 125).
    d.pointerMove(185, 125);
    d.pointerUp(185, 125);
    const c = d.element('sq').curves[0];
    expect(c.cx).toBeCloseTo(50, 9);
    expect(c.cy).toBeCloseTo(-20, 9);
  });

  test('a double-click deletes a node of 4, and shows the message at 3', () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    penOn([square], ['sq']);
    act(() => { fireEvent.doubleClick(d.container.querySelectorAll('.pen-node-handle')[1]); });
    expect(d.element('sq').points).toHaveLength(3);
    expect(d.historyLength()).toBe(2);
    act(() => { fireEvent.doubleClick(d.container.querySelectorAll('.pen-node-handle')[0]); });
    expect(alert).toHaveBeenCalledWith('Reshape boundary must have at least 3 points!');
    expect(d.element('sq').points).toHaveLength(3);
    expect(d.historyLength()).toBe(2);
    alert.mockRestore();
  });

  test('with corner rounding the red controls are hidden', () => {
    penOn([{ ...square, cornerRadius: 10 }], ['sq']);
    expect(d.container.querySelectorAll('.pen-curve-handle')).toHaveLength(0);
    expect(d.container.querySelectorAll('.pen-node-handle')).toHaveLength(4);
  });
});
