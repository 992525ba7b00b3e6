import { describe, expect, test } from 'vitest';
import { backElements, defaultTextFont, frontElements, generationCardSize, generationDesign } from './generationDesign.js';
import { builtinLayouts } from './builtInLayouts.js';

const current = { name: 'Mine', front: { elements: [{ id: 'a', type: 'text', content: '{Name}' }] } };
const lists = {
  serverTemplates: [{ id: 'srv-1', fileName: 'srv.json', name: 'Server' }, { fileName: 'shared.json', name: 'Server shared' }],
  savedTemplates: [{ fileName: 'saved.json', name: 'Saved' }, { fileName: 'shared.json', name: 'Saved shared' }],
  defaultTemplates: [{ fileName: 'default.json', name: 'Default' }, { fileName: 'saved.json', name: 'Default saved' }],
};

describe('the design generation uses', () => {
  test.each([
    ['current', current, 'Mine'],
    ['srv-1', current, 'Server'],
    ['srv.json', current, 'Server'],
    ['shared.json', current, 'Server shared'],
    ['saved.json', current, 'Saved'],
    ['default.json', current, 'Default'],
    ['gone.json', current, null],
    ['current', null, null],
  ])('%s', (selected, design, name) => {
    const chosen = generationDesign(selected, design, lists);
    expect(chosen?.name ?? null).toBe(name);
  });

  test('a built-in layout gives its design', () => {
    const horizontal = generationDesign('horizontal', current, lists);
    expect(horizontal.orientation).toBe('landscape');
    expect(horizontal.front.elements.map((e) => e.id)).toEqual(builtinLayouts.horizontal.map((e) => e.id));
  });
});

test.each([
  ['horizontal then its orientation', 'horizontal', 'landscape', { width: 500, height: 350 }],
  ['corporate afterwards', 'corporate', 'portrait', { width: 350, height: 500 }],
  ['no design, landscape', 'gone.json', 'landscape', { width: 500, height: 350 }],
])('card size: %s', (_, selected, orientation, size) => {
  expect(generationCardSize(generationDesign(selected, null, lists), orientation)).toEqual(size);
});

test('card size: a design with dimensions keeps them, whatever the orientation', () => {
  expect(generationCardSize({ dimensions: { width: 320, height: 204 } }, 'portrait')).toEqual({ width: 320, height: 204 });
});

describe('element lists', () => {
  const vertical = builtinLayouts.vertical.map((e) => e.id);
  test.each([
    ['an empty front stays empty', { front: { elements: [] } }, []],
    ['older form: top-level elements', { elements: [{ id: 'old', type: 'text' }] }, ['old']],
    ['no design: the vertical layout', null, vertical],
    ['no elements anywhere: the vertical layout', { front: { bg: '#000000' } }, vertical],
    ['elements that are not a list count as none', { front: { elements: 'broken' } }, vertical],
    ['entries that are not objects skipped', { front: { elements: [null, 3, { id: 'k', type: 'qr' }] } }, ['k']],
  ])('front: %s', (_, design, ids) => {
    expect(frontElements(design).map((e) => e.id)).toEqual(ids);
  });

  test('hidden ids leave both sides', () => {
    const design = {
      front: { elements: [{ id: 'photo', type: 'photo' }, { id: 'n', type: 'text' }] },
      back: { elements: [{ id: 'b1', type: 'text' }, { id: 'b2', type: 'text' }] },
    };
    expect(frontElements(design, ['photo', 'b2']).map((e) => e.id)).toEqual(['n']);
    expect(backElements(design, ['photo', 'b2']).map((e) => e.id)).toEqual(['b1']);
    expect(backElements({ back: { elements: {} } })).toEqual([]);
    expect(backElements(null)).toEqual([]);
  });
});

test.each([
  ['first text with a font, front first', [{ type: 'shape', fontFamily: 'Arial' }, { type: 'text' }, { type: 'text', fontFamily: 'Kalam' }],
    [{ type: 'text', fontFamily: 'Roboto' }], 'Kalam'],
  ['back when the front has none', [{ type: 'text', fontFamily: '' }], [{ type: 'text', fontFamily: 'Roboto' }], 'Roboto'],
  ['Inter when none has one', [], [], 'Inter'],
])('default font: %s', (_, front, back, font) => {
  expect(defaultTextFont(front, back)).toBe(font);
});
