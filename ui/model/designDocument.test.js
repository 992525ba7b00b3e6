import { describe, it, expect } from 'vitest';
import {
  designDimensions, printDimensions, designOrientation, printOrientation, designUnit,
  legacyCardRotation, readFace, emptyFace, safeFileName, designFileName, isDesignFileName,
  designFileObject, designFileText, parseDesignFile, stampDesign, designTimestamp,
  FACE_DEFAULTS, DOCUMENT_FIELD_ORDER, FACE_FIELD_ORDER,
} from './designDocument.js';

describe('document fields and their defaults', () => {
  it.each([
    ['no dimensions, landscape', { orientation: 'landscape' }, { width: 350, height: 500 }, { width: 500, height: 350 }],
    ['no dimensions, LANDSCAPE (case ignored in print)', { orientation: 'LANDSCAPE' }, { width: 350, height: 500 }, { width: 500, height: 350 }],
    ['neither field', {}, { width: 350, height: 500 }, { width: 350, height: 500 }],
    ['dimensions given', { dimensions: { width: 600, height: 400 }, orientation: 'portrait' }, { width: 600, height: 400 }, { width: 600, height: 400 }],
    ['0 counts as missing', { dimensions: { width: 0, height: 420 } }, { width: 350, height: 420 }, { width: 350, height: 420 }],
  ])('%s', (_name, doc, designed, printed) => {
    expect(designDimensions(doc)).toEqual(designed);
    expect(printDimensions(doc)).toEqual(printed);
  });

  it.each([
    [{}, 'portrait', 'portrait'],
    [{ orientation: 'landscape' }, 'landscape', 'landscape'],
    [{ orientation: 'Landscape' }, 'Landscape', 'landscape'],
    [{ dimensions: { width: 500, height: 350 } }, 'portrait', 'landscape'],
    [{ dimensions: { width: 350, height: 350 } }, 'portrait', 'portrait'],
  ])('orientation of %j', (doc, designed, printed) => {
    expect(designOrientation(doc)).toBe(designed);
    expect(printOrientation(doc)).toBe(printed);
  });

  it.each([[{}, 'px'], [{ unit: 'mm' }, 'mm'], [{ unit: 'in' }, 'in'], [{ unit: 'furlong' }, 'px']])(
    'unit of %j', (doc, unit) => expect(designUnit(doc)).toBe(unit),
  );

  it('reads the legacy card rotation', () => {
    expect(legacyCardRotation({ rotation: 180 })).toBe(180);
    expect(legacyCardRotation({})).toBe(0);
    expect(legacyCardRotation(null)).toBe(0);
  });
});

describe('readFace', () => {
  it('gives an empty face on #ffffff for a document without faces', () => {
    expect(readFace({}, 'front')).toEqual(emptyFace());
    expect(readFace(null, 'back')).toEqual(emptyFace());
    expect(emptyFace()).toEqual({ elements: [], ...FACE_DEFAULTS });
  });

  it.each([
    ['bgScale 0 counts as missing', { bgScale: 0 }, 'bgScale', 100],
    ['bgScale kept', { bgScale: 80 }, 'bgScale', 80],
    ['bgX 0 is a value', { bgX: 0 }, 'bgX', 0],
    ['bgY 0 is a value', { bgY: 0 }, 'bgY', 0],
    ['bgX missing', {}, 'bgX', 50],
    ['bgRotation missing', {}, 'bgRotation', 0],
    ['bgImg null', { bgImg: null }, 'bgImg', null],
    ['bg missing', {}, 'bg', '#ffffff'],
    ['bg gradient as written', { bg: 'linear-gradient(90deg, #fff, #000)' }, 'bg', 'linear-gradient(90deg, #fff, #000)'],
    ['bgSize missing', {}, 'bgSize', 'fit-stretch'],
  ])('%s', (_name, face, field, expected) => {
    expect(readFace({ front: face }, 'front')[field]).toBe(expected);
  });

  it('renderers assume "cover" for a missing bgSize', () => {
    expect(readFace({ front: {} }, 'front', { bgSizeDefault: 'cover' }).bgSize).toBe('cover');
  });

  it('shows legacy top-level elements on a front of the legacy colour where the reader supports them', () => {
    const el = { id: 'a', type: 'text', x: 0, y: 0, width: 10, height: 10, content: 'Hi' };
    const doc = { elements: [el], bgFront: '#ff0000', bgBack: '#00ff00', bgImageBack: 'data:image/png;base64,AA' };
    const front = readFace(doc, 'front', { legacy: true });
    expect(front.elements).toEqual([el]);
    expect(front.bg).toBe('#ff0000');
    const back = readFace(doc, 'back', { legacy: true });
    expect(back.elements).toEqual([]);
    expect(back.bg).toBe('#00ff00');
    expect(back.bgImg).toBe('data:image/png;base64,AA');
    // the designer reads the faces only
    expect(readFace(doc, 'front')).toEqual(emptyFace());
  });

  it('falls back field by field to the legacy fields', () => {
    const doc = {
      front: { elements: [], bg: '#123456', bgScale: 0 },
      bgFront: '#ff0000', bgScaleFront: 70, bgXFront: 0, bgSizeFront: 'custom',
    };
    const face = readFace(doc, 'front', { legacy: true, bgSizeDefault: 'cover' });
    expect(face).toMatchObject({ bg: '#123456', bgScale: 70, bgX: 0, bgY: 50, bgSize: 'custom' });
  });

  it('leaves empty entries out and keeps element records as they are', () => {
    const el = { id: 'x', type: 'mystery', extra: { deep: 1 } };
    const face = readFace({ front: { elements: [null, el] } }, 'front');
    expect(face.elements).toHaveLength(1);
    expect(face.elements[0]).toBe(el);
  });
});

describe('file names', () => {
  it.each([
    ['My Card #1', 'My_Card__1', 'My_Card__1.json'],
    ['ID-card_v2', 'ID-card_v2', 'ID-card_v2.json'],
    ['Ümlaut.card', '_mlaut_card', '_mlaut_card.json'],
    ['', '', '.json'],
  ])('%j', (name, safe, file) => {
    expect(safeFileName(name)).toBe(safe);
    expect(designFileName(name)).toBe(file);
  });

  it.each([
    ['a.json', true], ['A.JSON', true], ['b.plixdesign', true], ['b.PlixDesign', true],
    ['c.txt', false], ['json', false], [null, false],
  ])('isDesignFileName(%j) is %j', (name, expected) => expect(isDesignFileName(name)).toBe(expected));
});

/** A design holding one element of every type, plus an unknown one. */
function fullDesign() {
  return {
    name: 'Every Element',
    timestamp: '2024-05-01T10:20:30.456Z',
    dimensions: { width: 350, height: 500 },
    unit: 'mm',
    orientation: 'portrait',
    front: {
      elements: [
        { id: 'name', type: 'text', x: 10, y: 20, width: 200, height: 30, content: 'Name: {Name}', fontSize: 18, fontFamily: 'Roboto, sans-serif', bold: true, color: 'linear-gradient(135deg, #3b82f6, #ec4899)', textShadowEnabled: true, textShadowX: 0, textStrokeEnabled: true, textStrokeWidth: 0, letterSpacing: '2px' },
        { id: 'bg_shape', type: 'shape', x: 0, y: 0, width: 350, height: 80, shapeType: 'heart', color: 'radial-gradient(circle, #ff0000, #0000ff)', opacity: 0.5, multiply: true },
        { id: 'logo', type: 'image', x: 5, y: 5, width: 40, height: 40, content: 'data:image/png;base64,iVBORw0KGgo=', borderRadius: 6, locked: true },
        { id: 'photo', type: 'photo', x: 100, y: 100, width: 120, height: 150, content: 'PHOTO', photoShape: 'oval', photoScale: 1.2, photoX: -5, photoY: 3, photoBorderWidth: 2, photoBorderColor: '#222222', points: [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 50, y: 100 }], curves: [{ cx: 50, cy: -10 }, null, { cx: 0, cy: 50 }], cornerRadius: 10 },
        { id: 'sign', type: 'signature', x: 200, y: 400, width: 100, height: 40, content: 'SIGNATURE', rotation: -15, flipX: true, flipY: false },
        { id: 'qr', type: 'qr', x: 250, y: 250, width: 80, height: 80, content: '{plix_id}' },
        { id: 'code', type: 'barcode', x: 20, y: 440, width: 200, height: 40, content: '' },
        { id: 'info', type: 'table', x: 20, y: 280, width: 300, height: 100, rows: [{ id: 'r1', label: 'Class', value: '{Class} - {Section}' }, { label: 'Roll', value: '{Roll}' }], columnWidth: 35, rowGap: 0, boldLabels: false, showColon: true, borderWidth: 1, borderColor: '#cbd5e1' },
        { id: 'blob', type: 'custom_shape', x: 30, y: 30, width: 60, height: 60, points: [{ x: 50, y: 0 }, { x: 100, y: 100 }, { x: 0, y: 100 }], curves: [{ cx: 80, cy: 40 }, { cx: 50, cy: 100 }, { cx: 20, cy: 40 }], cornerRadius: 0, color: '#00aa00' },
        { id: 'future', type: 'hologram', x: 1, y: 2, width: 3, height: 4, sparkle: { level: 9, colours: ['gold'] } },
      ],
      bg: '#ffffff',
      bgImg: null,
      bgSize: 'custom',
      bgScale: 120,
      bgX: 0,
      bgY: 40,
      bgRotation: 90,
    },
    back: {
      elements: [{ id: 'back_text', type: 'text', x: 0, y: 0, width: 100, height: 20, content: 'Back' }],
      bg: 'linear-gradient(45deg, #111111, #222222)',
      bgImg: 'data:image/jpeg;base64,/9j/4AAQ',
      bgSize: 'contain',
      bgScale: 100,
      bgX: 50,
      bgY: 50,
      bgRotation: 0,
    },
  };
}

describe('file form', () => {
  it('round-trips a design with every element type through JSON text', () => {
    const doc = fullDesign();
    const text = designFileText(doc);
    const back = parseDesignFile(text);
    expect(back).toEqual(doc);
    // writing again gives the same text
    expect(designFileText(back)).toBe(text);
    // element records keep their fields in the order held
    expect(Object.keys(back.front.elements[0])).toEqual(Object.keys(doc.front.elements[0]));
    // an unknown type is kept unchanged
    expect(back.front.elements.at(-1)).toEqual(doc.front.elements.at(-1));
  });

  it('is JSON indented by two spaces, in field order, without a trailing line break', () => {
    const text = designFileText(fullDesign());
    expect(text.endsWith('}')).toBe(true);
    expect(text.startsWith('{\n  "name": "Every Element",\n  "timestamp"')).toBe(true);
    const doc = JSON.parse(text);
    expect(Object.keys(doc)).toEqual(DOCUMENT_FIELD_ORDER);
    expect(Object.keys(doc.front)).toEqual(FACE_FIELD_ORDER);
    expect(text).toBe(JSON.stringify(doc, null, 2));
  });

  it('writes every face field, defaults included, and bgImg as null', () => {
    const obj = designFileObject({ name: 'x', front: { elements: [] } });
    expect(obj.front).toEqual(emptyFace());
    expect(obj.back).toEqual(emptyFace());
    expect(designFileText({ name: 'x' })).toContain('"bgImg": null');
  });

  it('writes no other fields and turns legacy fields into faces', () => {
    const el = { id: 'a', type: 'text', content: 'Hi' };
    const obj = designFileObject({
      name: 'Old', fileName: 'browser_Old_1.plixdesign', id: 'x', category: 'c',
      elements: [el], bgFront: '#ff0000', rotation: 90, front: undefined,
    });
    expect(Object.keys(obj)).toEqual(['name', 'front', 'back']);
    expect(obj.front.elements).toEqual([el]);
    expect(obj.front.bg).toBe('#ff0000');
  });

  it('does not rewrite the stored document', () => {
    const doc = { name: 'x', front: { elements: [] } };
    const before = JSON.stringify(doc);
    designFileText(doc);
    readFace(doc, 'front', { legacy: true });
    expect(JSON.stringify(doc)).toBe(before);
  });

  it.each([
    ['not JSON', '{ name: x', null],
    ['a list', '[1, 2]', null],
    ['a number', '42', null],
    ['null', 'null', null],
    ['not a text', undefined, null],
    ['with a byte-order mark', '\uFEFF{"name":"x"}', { name: 'x' }],
    ['nothing filled in', '{"name":"x"}', { name: 'x' }],
  ])('parseDesignFile: %s', (_name, text, expected) => {
    expect(parseDesignFile(text)).toEqual(expected);
  });

  it('a .plixdesign file is read exactly like a .json file: same parser, same result', () => {
    const text = designFileText(fullDesign());
    expect(isDesignFileName('a.plixdesign') && isDesignFileName('a.json')).toBe(true);
    expect(parseDesignFile(text)).toEqual(fullDesign());
  });

  it('stamps the moment of saving as ISO 8601 UTC with milliseconds', () => {
    const date = new Date(Date.UTC(2024, 0, 2, 3, 4, 5, 6));
    expect(designTimestamp(date)).toBe('2024-01-02T03:04:05.006Z');
    const doc = { name: 'x' };
    expect(stampDesign(doc, date)).toEqual({ name: 'x', timestamp: '2024-01-02T03:04:05.006Z' });
    expect(doc).toEqual({ name: 'x' });
  });
});
