// Shortcuts, arrow nudging, wheel zoom and Space-drag panning, driven through the
// whole designer with a fake clock and fake animation frames.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from '../testing/designerHarness.jsx';

const shape = (id, x, y, extra = {}) => ({ id, type: 'shape', shapeType: 'rect', x, y, width: 40, height: 30, color: '#ff0000', ...extra });
const design = () => ({ front: { elements: [shape('a', 50, 60), shape('b', 150, 160), shape('lock', 200, 200, { locked: true })] } });

let d;
afterEach(() => d?.unmount());

function mountWith(selected = ['a'], options = {}) {
  d = mountDesigner({ savedDesign: design(), ...options });
  d.run((store) => store.selection.select(selected));
  return d;
}

const pos = (id) => ({ x: d.element(id).x, y: d.element(id).y });

function typeInField() {
  const input = document.createElement('input');
  document.body.appendChild(input);
  input.focus();
  return input;
}

describe('shortcuts', () => {
  test.each([
    ['Delete removes the unlocked selected and keeps the locked selected', 'Delete', {}, ['a', 'lock'], (x) => {
      expect(x.elements().map((e) => e.id)).toEqual(['b', 'lock']);
      expect(x.selectedIds()).toEqual(['lock']);
    }],
    ['Backspace deletes nothing', 'Backspace', {}, ['a'], (x) => expect(x.elements()).toHaveLength(3)],
    ['Ctrl+D duplicates', 'd', { ctrl: true }, ['a'], (x) => expect(x.elements()).toHaveLength(4)],
    ['Meta+D is not a shortcut', 'd', { meta: true }, ['a'], (x) => expect(x.elements()).toHaveLength(3)],
    ['Ctrl+M with one selected does nothing', 'm', { ctrl: true }, ['a'], (x) => {
      expect(x.elements()).toHaveLength(3);
      expect(x.historyLength()).toBe(1);
    }],
  ])('%s', (_, key, modifiers, selected, check) => {
    mountWith(selected);
    d.press(key, modifiers);
    check(d);
  });

  test('Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, in either letter case', () => {
    mountWith(['a']);
    d.press('ArrowRight');
    expect(pos('a').x).toBe(51);
    d.press('Z', { ctrl: true });
    expect(pos('a').x).toBe(50);
    d.press('z', { ctrl: true, shift: true });
    expect(pos('a').x).toBe(51);
    d.press('z', { ctrl: true });
    d.press('y', { ctrl: true });
    expect(pos('a').x).toBe(51);
  });

  test('Ctrl+C then Ctrl+V pastes the elements just copied', () => {
    mountWith(['b']);
    d.press('c', { ctrl: true });
    d.press('v', { ctrl: true });
    expect(d.elements()).toHaveLength(4);
    expect(d.elements()[3]).toMatchObject({ type: 'shape', width: 40, height: 30 });
  });

  test('V chooses the select tool; Ctrl+V does not', () => {
    mountWith([]);
    d.run((store) => store.tools.setTool('pen'));
    d.press('v', { alt: true });
    expect(d.state().currentTool).toBe('pen');
    d.press('V');
    expect(d.state().currentTool).toBe('select');
  });

  test.each([
    ['while typing in a field', {}, () => typeInField()],
    ['on another tab', { isActive: false }, () => null],
  ])('%s Delete, arrows, V, Space and Ctrl shortcuts leave the design alone', (_, options, setUp) => {
    mountWith(['a'], options);
    d.run((store) => store.tools.setTool('pen'));
    const field = setUp();
    for (const [key, mods] of [['Delete', {}], ['ArrowLeft', {}], ['v', {}], [' ', {}], ['d', { ctrl: true }], ['z', { ctrl: true }]]) {
      d.press(key, mods);
    }
    d.advance(500);
    expect(d.elements()).toHaveLength(3);
    expect(pos('a')).toEqual({ x: 50, y: 60 });
    expect(d.state().currentTool).toBe('pen');
    expect(d.state().isPanning).toBe(false);
    expect(d.historyLength()).toBe(1);
    field?.remove();
  });
});

describe('arrow nudge', () => {
  test.each([
    ['a tap', 'ArrowRight', {}, { x: 51, y: 60 }],
    ['a tap with Shift', 'ArrowUp', { shift: true }, { x: 50, y: 50 }],
  ])('%s moves by one step and adds one entry at release', (_, key, mods, expected) => {
    mountWith(['a', 'lock']);
    d.keyDown(key, mods);
    d.advance(50);
    d.keyUp(key, mods);
    expect(pos('a')).toEqual(expected);
    expect(pos('lock')).toEqual({ x: 200, y: 200 });
    expect(d.historyLength()).toBe(2);
  });

  test.each([
    ['plain', {}, 133],
    ['with Shift', { shift: true }, 538],
  ])('held for one second (%s) moves about the speed times the time after 120 ms, one entry', (_, mods, distance) => {
    mountWith(['a']);
    d.keyDown('ArrowDown', mods);
    d.advance(500);
    d.keyDown('ArrowDown', mods); // auto-repeat adds nothing
    d.advance(500);
    d.keyUp('ArrowDown', mods);
    const moved = d.element('a').y - 60;
    expect(Math.abs(moved - distance)).toBeLessThan(distance * 0.03);
    expect(Math.round(d.element('a').y * 10)).toBe(d.element('a').y * 10);
    expect(d.historyLength()).toBe(2);
  });

  test('Up and Right together move diagonally; Left and Right cancel after their two steps', () => {
    mountWith(['a']);
    d.keyDown('ArrowUp');
    d.keyDown('ArrowRight');
    d.advance(520);
    d.keyUp('ArrowUp');
    d.keyUp('ArrowRight');
    const moved = { x: d.element('a').x - 50, y: 60 - d.element('a').y };
    expect(moved.x).toBeGreaterThan(55);
    expect(moved.x).toBeCloseTo(moved.y, 5);
    expect(d.historyLength()).toBe(2);

    d.keyDown('ArrowLeft');
    d.keyDown('ArrowRight');
    const before = pos('a');
    d.advance(600);
    expect(pos('a')).toEqual(before);
    d.keyUp('ArrowLeft');
    d.keyUp('ArrowRight');
    expect(d.historyLength()).toBe(2); // back where it was: nothing to record
  });

  test.each([
    ['the window loses focus', () => act(() => { fireEvent.blur(window); })],
    ['the designer is hidden', () => d.rerender({ isActive: false })],
  ])('stops with its one entry when %s', (_, interrupt) => {
    mountWith(['a']);
    d.keyDown('ArrowLeft');
    d.advance(300);
    interrupt();
    d.advance(50);
    const stopped = d.element('a').x;
    d.advance(500);
    expect(d.element('a').x).toBe(stopped);
    expect(stopped).toBeLessThan(45);
    expect(d.historyLength()).toBe(2);
  });

  test('a release while a field has the focus still ends the motion', () => {
    mountWith(['a']);
    d.keyDown('ArrowLeft');
    d.advance(200);
    const field = typeInField();
    d.keyUp('ArrowLeft');
    const stopped = d.element('a').x;
    d.advance(300);
    expect(d.element('a').x).toBe(stopped);
    expect(d.historyLength()).toBe(2);
    field.remove();
  });
});

describe('wheel and panning', () => {
  test.each([
    [1, 100, true, 0.9],
    [1, -100, true, 1.1],
    [1, 100, false, 1],
    [0.3, 100, true, 0.3],
    [3, -100, true, 3],
  ])('zoom %s, wheel delta %s, Ctrl %s gives %s', (zoom, deltaY, ctrlKey, expected) => {
    mountWith([]);
    d.run((store) => store.view.setZoom(zoom));
    act(() => { fireEvent.wheel(d.workspace(), { deltaY, ctrlKey }); });
    expect(d.state().zoom).toBe(expected);
  });

  test('Space and a drag pan the view by the screen movement; the release ends panning', () => {
    mountWith(['a']);
    d.keyDown(' ');
    expect(d.state().isPanning).toBe(true);
    d.pointerMove(10, 10, { movementX: 12, movementY: -5 });
    d.pointerMove(20, 10, { movementX: 8, movementY: 0, buttons: 3 }); // two buttons: nothing moves
    d.pointerMove(20, 10, { movementX: 3, movementY: 2 });
    d.pointerUp(20, 10);
    expect(d.state().panOffset).toEqual({ x: 15, y: -3 });
    expect(d.state().isPanning).toBe(false);
    d.pointerMove(30, 10, { movementX: 40, movementY: 40 });
    expect(d.state().panOffset).toEqual({ x: 15, y: -3 });
    expect(pos('a')).toEqual({ x: 50, y: 60 });
    expect(d.historyLength()).toBe(1);
  });

  test('a click on the bare card clears the selection and closes the add menus', () => {
    mountWith(['a', 'b']);
    d.run((store) => store.view.openMenu('shape', { x: 1, y: 1 }));
    d.clickCanvas(300, 10);
    expect(d.selectedIds()).toEqual([]);
    expect(d.state().shapeMenuOpen).toBe(false);
  });
});

vi.setConfig({ testTimeout: 60000 });
