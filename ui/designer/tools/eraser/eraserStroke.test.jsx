// The eraser stroke driven through the designer: press, moves and release with an
// in-memory painter whose pictures name the stamps they took.
import { afterEach, describe, expect, test } from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from '../../testing/designerHarness.jsx';
import { setEraserPainter } from './eraserStroke.js';

let d;
afterEach(() => d?.unmount());

/** A painter keeping every surface's stamps; `unreadable` ids (and "background") cannot be drawn. */
function fakePainter({ unreadable = [] } = {}) {
  const painter = {
    surfaces: [],
    released: 0,
    async prepareElement(element, width, height) {
      if (unreadable.includes(element.id)) return null;
      const surface = { id: element.id, from: element.content, width, height, stamps: [] };
      painter.surfaces.push(surface);
      return surface;
    },
    async prepareBackground(face) {
      if (unreadable.includes('background')) return null;
      const surface = { id: 'background', from: face.bgImg, stamps: [] };
      painter.surfaces.push(surface);
      return surface;
    },
    stamp(surface, points, brush) { surface.stamps.push(...points.map((p) => ({ ...p, mode: brush.mode }))); },
    show() {},
    encode(surface) { return `data:image/png;base64,${surface.id}-${surface.stamps.length}`; },
    async release(surfaces) { painter.released += surfaces.length; },
    of: (id) => painter.surfaces.find((s) => s.id === id),
  };
  return painter;
}

const card = (front, back = []) => ({
  dimensions: { width: 400, height: 250 }, front: { elements: front, bg: '#ffffff' }, back: { elements: back },
});
const text = { id: 'name', type: 'text', content: 'Asha Rao', x: 50, y: 50, width: 100, height: 40, color: '#111111' };
const logo = { id: 'logo', type: 'image', content: 'data:image/png;base64,LOGO', x: 250, y: 150, width: 80, height: 60, locked: true };

function eraser(design, painterOptions) {
  d = mountDesigner({ savedDesign: design, isActive: true });
  const painter = fakePainter(painterOptions);
  setEraserPainter(d.store, painter);
  d.clickButton('Eraser Tool (Right-Click for shapes)');
  return painter;
}

/** A stroke through the design points, released at the last; resolves once it is written. */
async function stroke(points, { end = () => d.pointerUp(...points.at(-1)), shift = false } = {}) {
  const [first, ...rest] = points;
  d.pointerDown(...first);
  for (const [x, y] of rest) d.pointerMove(x, y, { shiftKey: shift });
  end();
  await d.settle();
  await d.settle();
}

describe('an eraser stroke', () => {
  test('turns the elements it crosses into pictures in one history entry; Undo brings them back', async () => {
    const painter = eraser(card([text, logo]));
    await stroke([[40, 70], [100, 70], [160, 70], [290, 180]]);
    expect(d.historyLength()).toBe(2);
    expect(d.element('name')).toEqual({
      ...text, type: 'image', content: expect.stringMatching(/^data:image\/png;base64,name-\d+$/u), isErasedShape: true, originalType: 'text',
    });
    // Locked elements are erased like any other.
    expect(d.element('logo')).toMatchObject({ type: 'image', isErasedShape: true, originalType: 'image', locked: true, color: '#3b82f6' });
    // The press is stamped twice at its point, in the element's own box.
    expect(painter.of('name').stamps.slice(0, 2)).toEqual([{ x: -10, y: 20, mode: 'inner' }, { x: -10, y: 20, mode: 'inner' }]);
    expect(painter.released).toBe(2);
    d.press('z', { ctrl: true });
    expect(d.elements()).toEqual([text, logo]);
  });

  test('a stroke that touches nothing writes nothing', async () => {
    const painter = eraser(card([text]));
    await stroke([[300, 20], [320, 20]]);
    expect(d.historyLength()).toBe(1);
    expect(painter.surfaces).toEqual([]);
    expect(d.elements()).toEqual([text]);
  });

  test('an element whose picture cannot be drawn keeps its content; nothing is written for it', async () => {
    eraser(card([text]), { unreadable: ['name'] });
    await stroke([[60, 60], [90, 60]]);
    expect(d.elements()).toEqual([text]);
    expect(d.historyLength()).toBe(1);
  });

  test('a background picture is erased into a card-sized stretched picture, in the same single entry', async () => {
    const design = card([text]);
    Object.assign(design.front, { bgImg: 'data:image/png;base64,BG', bgSize: 'contain', bgScale: 140, bgX: 20, bgY: 70, bgRotation: 15 });
    const painter = eraser(design);
    const points = Array.from({ length: 30 }, (_, i) => [200 + i * 5, 200]);
    await stroke(points);
    expect(d.historyLength()).toBe(2);
    const face = d.state().frontFace;
    expect(face).toMatchObject({
      bgImg: expect.stringMatching(/^data:image\/png;base64,background-\d+$/u), bgSize: '100% 100%', bgScale: 100, bgX: 50, bgY: 50, bgRotation: 0,
    });
    expect(painter.of('background').from).toBe('data:image/png;base64,BG');
    expect(d.elements()).toEqual([text]);
    d.press('z', { ctrl: true });
    expect(d.state().frontFace).toMatchObject({ bgImg: 'data:image/png;base64,BG', bgSize: 'contain', bgScale: 140, bgX: 20, bgY: 70, bgRotation: 15 });
  });

  test('a background that cannot be loaded is left as it was', async () => {
    const design = card([]);
    Object.assign(design.front, { bgImg: 'data:image/png;base64,BROKEN' });
    eraser(design, { unreadable: ['background'] });
    await stroke([[20, 20], [40, 40]]);
    expect(d.state().frontFace.bgImg).toBe('data:image/png;base64,BROKEN');
    expect(d.historyLength()).toBe(1);
  });

  test('the entry goes to the side the stroke started on, though the back is shown when it is written', async () => {
    eraser(card([text], [{ ...text, id: 'back-name' }]));
    d.pointerDown(60, 60);
    d.pointerMove(80, 60);
    d.pointerUp(80, 60);
    d.run((store) => store.actions.switchSide('back'));
    await d.settle();
    await d.settle();
    expect(d.historyLength('front')).toBe(2);
    expect(d.state().frontFace.elements[0]).toMatchObject({ id: 'name', type: 'image' });
    expect(d.historyLength('back')).toBe(1);
    expect(d.elements()).toEqual([{ ...text, id: 'back-name' }]);
  });

  test.each([
    ['the window loses focus', () => act(() => { fireEvent.blur(window); })],
    ['the designer is hidden', () => d.rerender({ isActive: false })],
    ['the pointer leaves the workspace', () => act(() => { fireEvent.mouseLeave(d.workspace()); })],
  ])('ends with one entry when %s, and a move with the button still held does not resume it', async (_name, end) => {
    const painter = eraser(card([text]));
    await stroke([[60, 60], [70, 60]], { end });
    expect(d.historyLength()).toBe(2);
    const stamps = painter.of('name').stamps.length;
    d.pointerMove(90, 60);
    await d.settle();
    expect(painter.of('name').stamps).toHaveLength(stamps);
    expect(d.historyLength()).toBe(2);
  });

  test('Shift holds the stroke to its starting row once it has gone 4 px right; released, it follows the pointer', async () => {
    const painter = eraser(card([text]));
    d.pointerDown(60, 60);
    await d.settle();
    for (const [x, y] of [[64, 60], [70, 64], [80, 70]]) d.pointerMove(x, y, { shiftKey: true });
    expect(d.state().eraserCursor).toMatchObject({ x: 80, y: 60 });
    const held = painter.of('name').stamps.length;
    d.pointerMove(90, 75);
    d.pointerUp(90, 75);
    await d.settle();
    await d.settle();
    const stamps = painter.of('name').stamps;
    expect(new Set(stamps.slice(0, held).map((p) => p.y))).toEqual(new Set([10]));
    expect(stamps.at(-1)).toMatchObject({ x: 40, y: 25 });
  });

  test('a press on the eraser bar over an element changes the brush and erases nothing', async () => {
    const painter = eraser(card([text]));
    const over = { clientX: 60, clientY: 60, button: 0, buttons: 1 };
    act(() => { fireEvent.mouseDown(d.button('Square Brush'), over); });
    d.pointerMove(70, 60);
    act(() => { fireEvent.mouseUp(window, { ...over, buttons: 0 }); fireEvent.click(d.button('Square Brush'), over); });
    await d.settle();
    expect(d.state().eraserShape).toBe('rect');
    expect(painter.surfaces).toEqual([]);
    expect(d.elements()).toEqual([text]);
    expect(d.historyLength()).toBe(1);
  });

  test('a press with the eraser selects no text: its default is suppressed', async () => {
    eraser(card([text]));
    let allowed;
    act(() => { allowed = fireEvent.mouseDown(d.container.querySelector('.card-studio-canvas'), { clientX: 60, clientY: 60, button: 0, buttons: 1 }); });
    d.pointerUp(60, 60);
    await d.settle();
    expect(allowed).toBe(false);
  });

  test('"outer" mode stamps keep what lies under them', async () => {
    const painter = eraser(card([text]));
    d.run((store) => store.setState({ eraseMode: 'outer' }));
    await stroke([[60, 60]]);
    expect(painter.of('name').stamps.map((p) => p.mode)).toEqual(['outer', 'outer']);
    expect(d.element('name').type).toBe('image');
  });
});
