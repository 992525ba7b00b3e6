// The background panel in the designer: each control one undo step on the
// shown side only.
import { afterEach, describe, expect, test } from 'vitest';
import { act, fireEvent } from '@testing-library/react';
import { mountDesigner } from '../testing/designerHarness.jsx';

let d;
afterEach(() => d?.unmount());

const PICTURE = 'data:image/png;base64,iVBORw0KGgo=';
const design = (front = {}) => ({ front: { elements: [], bgImg: PICTURE, ...front }, back: { elements: [] } });

const panel = () => d.container.querySelector('.canvas-settings');
const q = (selector) => panel().querySelector(selector);
const row = (field, within = '.bg-custom-box') => q(`${within} [data-field="${field}"]`);
const stepButtons = (field, within) => [...row(field, within).querySelectorAll('.bg-step-btn')];
const input = (field, within) => row(field, within).querySelector('input');
const sizeButton = (caption) => [...panel().querySelectorAll('.bg-size-btn')].find((b) => b.textContent === caption);
const click = (node) => act(() => { fireEvent.click(node); });
const type = (node, value) => act(() => { fireEvent.change(node, { target: { value } }); });
const face = () => d.state().frontFace;

describe('background panel', () => {
  test.each([
    ['fit button', () => click(sizeButton('Fit')), 'bgSize', 'contain'],
    ['Scale ▲', () => click(stepButtons('bgScale')[1]), 'bgScale', 121],
    ['Scale ▼', () => click(stepButtons('bgScale')[0]), 'bgScale', 119],
    ['typed Position Y', () => type(input('bgY'), '-35'), 'bgY', -35],
    ['rotation reset', () => click(q('[title="Reset rotation"]')), 'bgRotation', 0],
    ['separate rotation row ▲', () => click(stepButtons('bgRotation', '.bg-rotation-row')[1]), 'bgRotation', 46],
    ['remove picture', () => click(q('.bg-remove-btn')), 'bgImg', null],
    ['colour', () => type(q('input[type="color"]'), '#112233'), 'bg', '#112233'],
  ])('%s writes one undo step on the shown side only', (_name, doIt, field, value) => {
    d = mountDesigner({ savedDesign: design({ bgSize: 'custom', bgScale: 120, bgRotation: 45, bg: '#ffffff' }) });
    const before = face()[field];
    const backBefore = d.state().backFace;
    doIt();
    expect(face()[field]).toEqual(value);
    expect(d.historyLength()).toBe(2);
    expect(d.state().backFace).toBe(backBefore);
    d.run((store) => store.actions.undoDesign());
    expect(face()[field]).toEqual(before);
  });

  test('the back shows and writes its own values', () => {
    d = mountDesigner({ savedDesign: { front: { elements: [], bgImg: PICTURE, bgSize: 'custom', bgScale: 120 }, back: { elements: [], bgImg: PICTURE, bgSize: 'custom', bgScale: 60 } } });
    d.clickButton('Back');
    expect(input('bgScale').value).toBe('60');
    type(input('bgScale'), '70');
    expect(d.state().backFace.bgScale).toBe(70);
    expect(face().bgScale).toBe(120);
    d.clickButton('Front');
    expect(input('bgScale').value).toBe('120');
  });

  test('a stored scale of 500 is shown unchanged until edited; clearing gives 10', () => {
    d = mountDesigner({ savedDesign: design({ bgSize: 'custom', bgScale: 500 }) });
    expect(input('bgScale').value).toBe('500');
    click(stepButtons('bgScale')[0]);
    expect(face().bgScale).toBe(499);
    type(input('bgScale'), '');
    expect(face().bgScale).toBe(10);
  });

  test('the custom rows show only in custom mode; "stretch" lights Stretch and "cover" none', () => {
    d = mountDesigner({ savedDesign: design({ bgSize: 'stretch' }) });
    expect(q('.bg-custom-box')).toBeNull();
    expect(q('.bg-rotation-row [data-field="bgRotation"]')).not.toBeNull();
    expect([...panel().querySelectorAll('.bg-size-btn.active')].map((b) => b.textContent)).toEqual(['Stretch']);
    d.unmount();
    d = mountDesigner({ savedDesign: design({ bgSize: 'cover' }) });
    expect(panel().querySelectorAll('.bg-size-btn.active')).toHaveLength(0);
    expect(q('.bg-preview').style.backgroundSize).toBe('cover');
  });

  test('without a picture: the upload button opens the background chooser; removal keeps the placement', () => {
    d = mountDesigner({ savedDesign: design({ bgSize: 'custom', bgScale: 150, bgX: 20, bgRotation: 30 }) });
    click(q('.bg-remove-btn'));
    expect(face()).toMatchObject({ bgImg: null, bgSize: 'custom', bgScale: 150, bgX: 20, bgRotation: 30 });
    expect(q('.bg-size-btn')).toBeNull();
    let opened = 0;
    d.store.choosers.openBackgroundChooser = () => { opened += 1; };
    const upload = q('.bg-upload-btn');
    expect(upload.textContent).toBe(' Upload Image');
    click(upload);
    expect(opened).toBe(1);
    expect(d.container.querySelector('input.background-chooser').accept).toBe('image/*');
  });
});
