import { describe, it, expect } from 'vitest';
import {
  ELEMENT_TYPES, isKnownElementType, numberOrDefault, elementOpacity, elementRotation,
  elementTransform, elementColor, hasPoints, textStyle, shapeStyle, photoStyle, isShapedPhoto,
  tableStyle, qrContent, barcodeContent, isImagePlaceholder, isSignaturePicture,
} from './cardElement.js';

describe('numeric fields: 0 counts as missing unless it is a value', () => {
  it.each([
    [undefined, 7, false, 7],
    [null, 7, false, 7],
    ['', 7, false, 7],
    [0, 7, false, 7],
    [0, 7, true, 0],
    [3, 7, false, 3],
    ['12', 7, false, 12],
    ['abc', 7, false, 7],
    [NaN, 7, false, 7],
    [true, 7, false, 7],
  ])('numberOrDefault(%j, %j, %j) is %j', (value, fallback, zero, expected) => {
    expect(numberOrDefault(value, fallback, zero)).toBe(expected);
  });
});

describe('common fields', () => {
  it.each([[undefined, 1], [0, 1], [0.5, 0.5], [1, 1]])('opacity %j draws as %j', (opacity, expected) => {
    expect(elementOpacity({ opacity })).toBe(expected);
  });

  it('turns after mirroring', () => {
    expect(elementTransform({ rotation: 30, flipX: true })).toBe('rotate(30deg) scale(-1, 1)');
    expect(elementTransform({})).toBe('rotate(0deg) scale(1, 1)');
    expect(elementRotation({ rotation: 0 })).toBe(0);
  });

  it('knows the nine types; any other draws nothing', () => {
    expect(ELEMENT_TYPES).toHaveLength(9);
    expect(isKnownElementType('custom_shape')).toBe(true);
    expect(isKnownElementType('hologram')).toBe(false);
  });

  it.each([
    [{ type: 'text' }, '#000000'], [{ type: 'shape' }, '#3b82f6'], [{ type: 'custom_shape' }, '#3b82f6'],
    [{ type: 'table' }, '#000000'], [{ type: 'shape', color: 'red' }, 'red'],
  ])('colour of %j', (el, expected) => expect(elementColor(el)).toBe(expected));

  it('an empty points list counts as none', () => {
    expect(hasPoints({ points: [] })).toBe(false);
    expect(hasPoints({ points: [{ x: 0, y: 0 }] })).toBe(true);
  });
});

describe('text', () => {
  it('uses the defaults for missing fields', () => {
    const s = textStyle({ type: 'text' });
    expect(s).toMatchObject({
      fontFamily: 'Arial, sans-serif', fontWeight: 'normal', fontStyle: 'normal',
      textDecoration: 'none', textAlign: 'left', color: '#000000', fontSize: null,
    });
    expect(s.shadow).toEqual({ enabled: false, x: 2, y: 2, blur: 4, color: '#000000' });
    expect(s.stroke).toEqual({ enabled: false, visible: false, width: 2, color: '#000000' });
  });

  it.each([
    ['textShadowX 0 keeps offset 0', { textShadowX: 0 }, (s) => s.shadow.x, 0],
    ['missing textShadowX gives 2', {}, (s) => s.shadow.x, 2],
    ['textShadowBlur 0 is a value', { textShadowBlur: 0 }, (s) => s.shadow.blur, 0],
    ['bold wins over fontWeight', { bold: true, fontWeight: '300' }, (s) => s.fontWeight, 'bold'],
    ['fontWeight used without bold', { fontWeight: '900' }, (s) => s.fontWeight, '900'],
    ['numeric fontWeight', { fontWeight: 700 }, (s) => s.fontWeight, '700'],
    ['stroke width 0 draws no outline', { textStrokeEnabled: true, textStrokeWidth: 0 }, (s) => s.stroke.visible, false],
    ['stroke enabled with default width', { textStrokeEnabled: true }, (s) => s.stroke.visible, true],
    ['no fontSize: size of the surroundings', {}, (s) => s.fontSize, null],
    ['fontSize kept', { fontSize: 18 }, (s) => s.fontSize, 18],
  ])('%s', (_name, el, pick, expected) => {
    expect(pick(textStyle({ type: 'text', ...el }))).toBe(expected);
  });
});

describe('shape and photo', () => {
  it('shape defaults', () => {
    expect(shapeStyle({ type: 'shape' })).toEqual({ shapeType: 'rect', color: '#3b82f6', borderRadius: 0 });
  });

  it.each([
    ['photoScale 0 counts as missing', { photoScale: 0 }, 'photoScale', 1],
    ['photoScale kept', { photoScale: 1.5 }, 'photoScale', 1.5],
    ['photoX 0', { photoX: 0 }, 'photoX', 0],
    ['photoShape missing', {}, 'photoShape', 'rect'],
    ['border colour missing', {}, 'photoBorderColor', '#000000'],
    ['border width missing', {}, 'photoBorderWidth', 0],
  ])('%s', (_name, el, field, expected) => {
    expect(photoStyle({ type: 'photo', ...el })[field]).toBe(expected);
  });

  it.each([
    [{ type: 'photo', photoShape: 'circle' }, true],
    [{ type: 'photo', photoShape: 'rect' }, false],
    [{ type: 'photo' }, false],
    [{ type: 'shape', photoShape: 'circle' }, false],
  ])('isShapedPhoto(%j) is %j', (el, expected) => expect(isShapedPhoto(el)).toBe(expected));
});

describe('table', () => {
  it.each([
    ['rowGap 0 draws 4 pixels', { rowGap: 0 }, 'rowGap', 4],
    ['rowGap kept', { rowGap: 9 }, 'rowGap', 9],
    ['boldLabels missing: bold', {}, 'boldLabels', true],
    ['boldLabels false: normal', { boldLabels: false }, 'boldLabels', false],
    ['boldLabels null still bold', { boldLabels: null }, 'boldLabels', true],
    ['showColon missing', {}, 'showColon', true],
    ['showColon false', { showColon: false }, 'showColon', false],
    ['columnWidth missing', {}, 'columnWidth', 40],
    ['fontSize missing', {}, 'fontSize', 12],
    ['fontFamily missing', {}, 'fontFamily', 'Arial'],
    ['labelColor follows color', { color: '#111111' }, 'labelColor', '#111111'],
    ['valueColor own', { color: '#111111', valueColor: '#222222' }, 'valueColor', '#222222'],
    ['borderWidth missing', {}, 'borderWidth', 0],
    ['borderColor missing', {}, 'borderColor', '#cbd5e1'],
  ])('%s', (_name, el, field, expected) => {
    expect(tableStyle({ type: 'table', ...el })[field]).toBe(expected);
  });
});

describe('content placeholders', () => {
  it.each([
    ['', 'PlixID', '123456'], [undefined, 'PlixID', '123456'], [null, 'PlixID', '123456'], ['A1', 'A1', 'A1'],
  ])('empty content %j encodes defaults', (content, qr, bar) => {
    expect(qrContent(content)).toBe(qr);
    expect(barcodeContent(content)).toBe(bar);
  });

  it.each([
    ['SIGNATURE', false], ['data:image/png;base64,AA', true], ['', false], [undefined, false],
  ])('signature content %j is a picture: %j', (content, expected) => {
    expect(isSignaturePicture(content)).toBe(expected);
  });

  it.each([['image', true], [undefined, true], ['', true], ['data:image/png;base64,AA', false]])(
    'image content %j is a placeholder: %j', (content, expected) => {
      expect(isImagePlaceholder({ type: 'image', content })).toBe(expected);
    },
  );
});
