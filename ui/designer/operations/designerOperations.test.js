// The designer's pure rules: units, presets, orientation, new elements, copies,
// deletion, alignment, the merge box, background removal, menu placement, size
// fields and zoom steps.
import { describe, expect, test } from 'vitest';
import { fromDisplayUnit, toDisplayUnit } from '../toolbar/displayUnit.js';
import { cardSizePresets, isPresetActive, presetDimensions } from '../toolbar/cardSizePresets.js';
import { toggleOrientation } from './toggleOrientation.js';
import {
  imageElement, newElement, photoElement, signatureElement, TABLE_ROWS,
} from './elementCreation.js';
import {
  copiedElements, deletedSelection, duplicatedElements, pastedElements, randomSuffix,
} from './elementClipboard.js';
import { alignmentPatch } from './alignElement.js';
import { mergeBox } from './mergeBox.js';
import { clearPlainBackground, referenceColour } from './removeBackground.js';
import { placeMenuBeside } from '../toolbar/placeMenuBeside.js';
import { steppedCardSize, typedCardSize } from '../toolbar/sizeField.js';
import { zoomIn, zoomOut, zoomPercent } from '../canvas/zoomSteps.js';
import { rotationFromPointer } from '../canvas/rotationGesture.js';

const NOW = 1767322800123;

describe('display unit', () => {
  test.each([
    [324, 'mm', 85.71],
    [350, 'mm', 92.59],
    [204, 'in', 2.13], // exactly 2.125: halves go up
    [85.5, 'px', 86],
    [84.5, 'px', 85],
    [37.8, 'cm', 1],
    [100, 'cm', 2.65],
    [0, 'in', 0],
  ])('%s px in %s shows %s', (px, unit, shown) => {
    expect(toDisplayUnit(px, unit)).toBe(shown);
  });

  test.each([
    [85.71, 'mm', 85.71 * 3.78],
    [54, 'mm', 54 * 3.78],
    [1.5, 'in', 144],
    [12.7, 'px', 12.7],
  ])('%s typed in %s stores %s px, not rounded', (value, unit, px) => {
    expect(fromDisplayUnit(value, unit)).toBe(px);
  });
});

describe('size presets', () => {
  const [standard, business, a6, custom] = cardSizePresets;
  test.each([
    [standard, 'portrait', { width: 204, height: 324 }],
    [standard, 'landscape', { width: 324, height: 204 }],
    [business, 'portrait', { width: 192, height: 336 }],
    [a6, 'portrait', { width: 397, height: 559 }],
    [a6, 'landscape', { width: 559, height: 397 }],
    [custom, 'portrait', null],
  ])('%o in %s gives %o', (preset, orientation, dimensions) => {
    expect(presetDimensions(preset, orientation)).toEqual(dimensions);
  });

  test.each([
    [{ width: 324, height: 204 }, true],
    [{ width: 204, height: 324 }, true],
    [{ width: 350, height: 500 }, false],
    [{ width: 204, height: 204 }, false],
  ])('"Standard" is marked on %o: %s', (dimensions, active) => {
    expect(isPresetActive(standard, dimensions)).toBe(active);
  });
});

describe('orientation toggle', () => {
  const dims = { width: 350, height: 500 };
  test('a text keeps its height and scales its width; a photo keeps its size; centres keep their place', () => {
    const out = toggleOrientation([
      { id: 't', type: 'text', x: 50, y: 150, width: 250, height: 28 },
      { id: 'p', type: 'photo', x: 125, y: 20, width: 100, height: 120 },
      { id: 'c', type: 'shape', shapeType: 'circle', x: 0, y: 0, width: 40, height: 40 },
      { id: 's', type: 'shape', shapeType: 'rect', x: 0, y: 0, width: 70, height: 100 },
    ], dims, 'portrait');
    expect(out.orientation).toBe('landscape');
    expect(out.dimensions).toEqual({ width: 500, height: 350 });
    const [t, p, c, s] = out.elements;
    expect(t.x).toBeCloseTo(71.43, 2);
    expect(t.y).toBeCloseTo(100.8, 2);
    expect(t.width).toBeCloseTo(357.14, 2);
    expect(t.height).toBe(28);
    expect([p.width, p.height]).toEqual([100, 120]);
    expect(p.x + 50).toBeCloseTo((175) * (500 / 350), 6);
    expect([c.width, c.height]).toEqual([40, 40]);
    expect(s.width).toBeCloseTo(100, 6);
    expect(s.height).toBeCloseTo(70, 6);
  });

  test('a card without a size only turns', () => {
    const els = [{ id: 'a', type: 'text', x: 5, y: 5, width: 5, height: 5 }];
    const out = toggleOrientation(els, { width: 0, height: 500 }, 'landscape');
    expect(out).toEqual({ elements: els, dimensions: { width: 500, height: 0 }, orientation: 'portrait' });
  });
});

describe('new elements', () => {
  test.each([
    ['text', undefined, { type: 'text', content: 'New Text', width: 200, height: 30, color: '#000000', fontSize: 14 }],
    ['qr', undefined, { type: 'qr', content: 'qr', width: 200, height: 30, fontSize: 14 }],
    ['barcode', undefined, { type: 'barcode', content: 'barcode', width: 200, height: 30 }],
    ['table', undefined, { type: 'table', content: 'table', width: 220, height: 250, fontSize: 11, rowGap: 6 }],
    ['shape', 'star', { type: 'shape', content: 'shape', width: 100, height: 50, color: '#3b82f6', shapeType: 'star' }],
    ['text', 'heart', { type: 'shape', shapeType: 'heart' }],
    ['custom_shape', undefined, { type: 'custom_shape', width: 100, height: 100, color: '#3b82f6', shapeType: null }],
  ])('%s (%s)', (type, kind, expected) => {
    const el = newElement(type, kind, NOW);
    expect(el).toMatchObject({
      id: String(NOW), x: 50, y: 50, rotation: 0, multiply: false, ...expected,
    });
    if (!kind) expect(el.shapeType).toBeNull();
  });

  test('a table has the ten rows and its border and label settings', () => {
    const el = newElement('table', null, NOW);
    expect(el.rows.map((r) => r.id)).toEqual(TABLE_ROWS.map((r) => r.id));
    expect(el.rows[1]).toEqual({ id: 'row_father', label: "Father's Name", value: '{Father Name}' });
    expect(el).toMatchObject({
      columnWidth: 40, boldLabels: true, boldValues: false, showColon: true, borderWidth: 0, borderColor: '#e2e8f0',
    });
  });

  test('a free shape is an octagon with one control point per edge', () => {
    const el = newElement('custom_shape', null, NOW);
    expect(el.points).toHaveLength(8);
    expect(el.points[0]).toEqual({ x: 30, y: 0 });
    expect(el.curves[1]).toEqual({ cx: 85, cy: 15 });
  });

  test.each([
    ['heart', { photoScale: 1.2, photoX: 0, photoY: 15, borderRadius: 0 }],
    ['rect', { photoScale: 1, photoX: 0, photoY: 0, borderRadius: 8 }],
    ['triangle', { photoScale: 1.3, photoY: 20 }],
    ['oval', { photoScale: 1.1, photoY: 8 }],
    ['hexagon', { photoScale: 1.1, photoY: 5 }],
  ])('a %s photo', (shape, expected) => {
    expect(photoElement(shape, NOW)).toMatchObject({
      type: 'photo', content: 'PHOTO', x: 125, y: 50, width: 100, height: 120, photoShape: shape, ...expected,
    });
  });

  test('pictures from files', () => {
    expect(imageElement('data:a', NOW)).toMatchObject({ type: 'image', x: 50, y: 50, width: 150, height: 100 });
    expect(signatureElement('data:b', NOW)).toMatchObject({
      type: 'signature', x: 50, y: 350, width: 150, height: 60, multiply: true,
    });
  });
});

describe('copies and deletion', () => {
  const els = [
    { id: 'a', x: 0, y: 0, locked: true },
    { id: 'b', x: 10, y: 20, nested: { list: [1] } },
    { id: 'c', x: 5, y: 5 },
  ];

  test('paste gives time, position, random suffix; moves by 15; unlocks', () => {
    const clip = copiedElements(els, ['c', 'missing', 'a', 'b']);
    expect(clip.map((e) => e.id)).toEqual(['c', 'a', 'b']);
    let n = 0;
    const random = () => [0, 0.5, 0.99, 0.1, 0.2][n++ % 5];
    const out = pastedElements(clip, NOW, random);
    expect(out.map((e) => e.id)).toEqual([`${NOW}_0_0iz37`, `${NOW}_1_0iz37`, `${NOW}_2_0iz37`]);
    expect(out[1]).toMatchObject({ x: 15, y: 15, locked: false });
    expect(out[2].nested).not.toBe(els[1].nested);
  });

  test('five random characters from the digits and lower-case letters', () => {
    expect(randomSuffix(() => 0.999999)).toBe('zzzzz');
    expect(randomSuffix(() => 0)).toBe('00000');
  });

  test('duplicate gives the time followed by the position, moved by 20, lock kept', () => {
    const out = duplicatedElements(els, ['b', 'gone', 'a'], NOW);
    expect(out.map((e) => e.id)).toEqual([`${NOW}0`, `${NOW}2`]);
    expect(out[0]).toMatchObject({ x: 30, y: 40 });
    expect(out[1].locked).toBe(true);
  });

  test('delete removes the unlocked selected elements and keeps the locked ones selected', () => {
    const out = deletedSelection(els, ['a', 'b', 'zz']);
    expect(out.elements.map((e) => e.id)).toEqual(['a', 'c']);
    expect(out.selectedIds).toEqual(['a']);
    expect(deletedSelection(els, ['a']).removed).toBe(0);
  });
});

describe('align', () => {
  const card = { width: 324, height: 204 };
  const el = { x: 7, y: 9, width: 100, height: 40, rotation: 45 };
  test.each([
    ['left', { x: 0 }],
    ['center', { x: 112 }],
    ['right', { x: 224 }],
    ['top', { y: 0 }],
    ['middle', { y: 82 }],
    ['bottom', { y: 164 }],
    ['diagonal', null],
  ])('%s', (where, patch) => {
    expect(alignmentPatch(el, where, card)).toEqual(patch);
  });
});

describe('merge box', () => {
  const card = { width: 350, height: 500 };
  test.each([
    ['two unrotated elements', [{ x: 20, y: 30, width: 50, height: 40 }, { x: 60, y: 80, width: 30, height: 30 }],
      { left: 19, top: 29, width: 72, height: 82 }],
    ['past the card edge', [{ x: 300, y: -20, width: 100, height: 50 }, { x: 320, y: 0, width: 10, height: 10 }],
      { left: 299, top: 0, width: 51, height: 31 }],
    ['a tiny pair', [{ x: 5, y: 5, width: 2, height: 2 }, { x: 6, y: 6, width: 1, height: 1 }],
      { left: 4, top: 4, width: 10, height: 10 }],
    ['a turned square', [{ x: 100, y: 100, width: 100, height: 100, rotation: 45 }, { x: 150, y: 150, width: 1, height: 1 }],
      { left: 78, top: 78, width: 144, height: 144 }],
  ])('%s', (_, elements, box) => {
    expect(mergeBox(elements, card)).toEqual(box);
  });
});

describe('background removal', () => {
  const pixels = (list) => Uint8ClampedArray.from(list.flat());

  test('with sensitivity 30 on white: within 50.7 clears, up to 78 fades, beyond stays', () => {
    // A 3 by 2 picture: white corners and top middle, and three test pixels in the bottom row's middle.
    const white = [255, 255, 255, 255];
    const data = pixels([white, white, white, white, [205, 255, 255, 255], white]);
    clearPlainBackground(data, 3, 2, 30);
    expect(data[19]).toBe(0);
    const fade = pixels([white, white, white, white, [190, 255, 255, 200], white]);
    clearPlainBackground(fade, 3, 2, 30);
    // d = 65, 0.65 T = 50.7, 0.35 T = 27.3: alpha 200 x 14.3 / 27.3 = 104.76
    expect(fade[19]).toBe(105);
    const keep = pixels([white, white, white, white, [170, 255, 255, 255], white]);
    clearPlainBackground(keep, 3, 2, 30);
    expect(keep[19]).toBe(255);
  });

  test('the reference is the mean of the opaque samples, white when none is opaque', () => {
    const data = pixels([[10, 20, 30, 255], [0, 0, 0, 0], [40, 50, 60, 255], [1, 1, 1, 255], [9, 9, 9, 255],
      [11, 21, 31, 255]]);
    // samples: (0,0), (2,0), (0,1), (2,1), (1,0): the (1,0) pixel is transparent
    expect(referenceColour(data, 3, 2)).toEqual([round((10 + 40 + 1 + 11) / 4), round((20 + 50 + 1 + 21) / 4),
      round((30 + 60 + 1 + 31) / 4)]);
    expect(referenceColour(new Uint8ClampedArray(24), 3, 2)).toEqual([255, 255, 255]);
  });

  test('fully transparent pixels stay as they are', () => {
    const data = pixels([[255, 255, 255, 255], [0, 0, 0, 0], [255, 255, 255, 255], [255, 255, 255, 255],
      [200, 0, 0, 0], [255, 255, 255, 255]]);
    clearPlainBackground(data, 3, 2, 30);
    expect([...data.slice(16, 20)]).toEqual([200, 0, 0, 0]);
  });
});

const round = Math.round;

describe('menu placement beside an item', () => {
  test.each([
    ['room below: level with the item', { top: 100, bottom: 140, right: 50 }, 180, 800, { left: 60, top: 100 }],
    ['100 px above the bottom: lifted to bottom - height', { top: 660, bottom: 700, right: 50 }, 180, 800,
      { left: 60, top: 520 }],
    ['never above 10', { top: 100, bottom: 140, right: 56 }, 310, 200, { left: 66, top: 10 }],
    ['little room but a short item near the top stays level', { top: 20, bottom: 60, right: 56 }, 310, 300,
      { left: 66, top: 20 }],
  ])('%s', (_, rect, height, windowHeight, place) => {
    expect(placeMenuBeside(rect, height, windowHeight)).toEqual(place);
  });
});

describe('size fields', () => {
  test.each([
    ['54', 'mm', { px: 54 * 3.78, valid: true }],
    ['', 'px', { px: 1, valid: false }],
    ['abc', 'px', { px: 1, valid: false }],
    ['0.5', 'px', { px: 1, valid: false }],
    ['0.5', 'mm', { px: 1.89, valid: true }],
    ['-3', 'cm', { px: 1, valid: false }],
  ])('typing "%s" in %s', (text, unit, result) => {
    const out = typedCardSize(text, unit);
    expect(out.valid).toBe(result.valid);
    expect(out.px).toBeCloseTo(result.px, 10);
  });

  test.each([
    [3, 'px', -1, 2],
    [1.5, 'px', -1, 1],
    [100, 'in', -1, 4],
    [50, 'in', -1, 1],
    [10, 'mm', 1, 13.78],
  ])('%s px in %s stepped %s gives %s px', (px, unit, direction, out) => {
    expect(steppedCardSize(px, unit, direction)).toBeCloseTo(out, 10);
  });
});

describe('zoom steps', () => {
  test('ten steps each way stay on tenths and within 30 % to 300 %', () => {
    let zoom = 1;
    const shown = [];
    for (let i = 0; i < 8; i += 1) {
      zoom = zoomOut(zoom);
      shown.push(zoomPercent(zoom));
    }
    expect(shown).toEqual(['90%', '80%', '70%', '60%', '50%', '40%', '30%', '30%']);
    expect(zoom).toBe(0.3);
    for (let i = 0; i < 40; i += 1) zoom = zoomIn(zoom);
    expect(zoom).toBe(3);
  });
});

describe('rotation from the pointer', () => {
  const el = { x: 10, y: 20, width: 100, height: 60 };
  const canvas = { left: 200, top: 100 };
  test.each([
    [{ x: 200 + 60 * 2, y: 0 }, 0],
    [{ x: 900, y: 100 + 50 * 2 }, 90],
    [{ x: 200 + 60 * 2, y: 900 }, 180],
    [{ x: 0, y: 100 + 50 * 2 }, 270],
    [{ x: 200 + 60 * 2 - 1, y: 0 }, 360],
  ])('pointer %o at zoom 2 gives %s', (pointer, rotation) => {
    expect(rotationFromPointer(el, pointer, canvas, 2)).toBe(rotation);
  });
});
