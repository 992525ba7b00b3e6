// Cards drawn from the shared card style sheet must look exactly as cards with inline styles:
// each box's class rule holds the declarations React would have written inline.
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, test } from 'vitest';
import CardRenderer from './CardRenderer.jsx';
import {
  CardStyleContext, createCardStyleSheet, cssTextOf, sharedCardStyle,
} from './cardStyleSheet.js';

afterEach(cleanup);

describe('cssTextOf writes a style as React writes it inline', () => {
  const cases = [
    ['lengths in pixels', { left: 20, width: 150.5 }, 'left: 20px; width: 150.5px;'],
    ['numbers without a unit', { opacity: 0.5, zIndex: 2, lineHeight: 1.2, fontWeight: 700, flexShrink: 0 }, 'opacity: 0.5; z-index: 2; line-height: 1.2; font-weight: 700; flex-shrink: 0;'],
    ['zero without a unit', { top: 0 }, 'top: 0;'],
    ['texts as they are', { transform: 'rotate(90deg) scale(1, -1)', fontFamily: '"Inter", sans-serif' }, 'transform: rotate(90deg) scale(1, -1); font-family: "Inter", sans-serif;'],
    ['vendor prefixes', { WebkitTextStroke: '1px #000', WebkitBackgroundClip: 'text', msTransform: 'none' }, '-webkit-text-stroke: 1px #000; -webkit-background-clip: text; -ms-transform: none;'],
    ['absent values left out', { color: undefined, background: null, display: false, border: '' }, ''],
    ['custom properties kept', { '--slot': 3 }, '--slot: 3;'],
  ];
  test.each(cases)('%s', (_, style, text) => {
    expect(cssTextOf(style)).toBe(text);
  });
});

test('one rule per distinct style, kept for the page\'s life', () => {
  const sheet = createCardStyleSheet(document);
  const a = sheet.classOf({ left: 1, top: 2 });
  expect(sheet.classOf({ left: 1, top: 2 })).toBe(a);
  const b = sheet.classOf({ left: 1, top: 3 });
  expect(b).not.toBe(a);
  const rules = [...[...document.querySelectorAll('style[data-card-styles]')].at(-1).sheet.cssRules].map((r) => r.selectorText);
  expect(rules).toEqual([`.${a}`, `.${b}`]);
});

// A side with an element of every kind the print cards draw.
const design = {
  orientation: 'portrait',
  dimensions: { width: 350, height: 500 },
  front: {
    bg: 'linear-gradient(90deg, #ff0000, #0000ff)',
    elements: [
      { id: 'name', type: 'text', x: 20, y: 20, width: 300, height: 40, content: '{Name}', fontSize: 28, color: 'linear-gradient(90deg, #111111, #999999)', strokeWidth: 1, strokeColor: '#ff0000', rotation: 12, opacity: 0.8 },
      { id: 'photo', type: 'photo', x: 20, y: 80, width: 150, height: 200, borderRadius: 8 },
      { id: 'round', type: 'photo', x: 200, y: 80, width: 100, height: 120, photoShape: 'circle' },
      { id: 'box', type: 'shape', shapeType: 'rect', x: 10, y: 300, width: 80, height: 40, color: '#00ff00', borderRadius: 6, flipX: true },
      { id: 'star', type: 'shape', shapeType: 'star', x: 100, y: 300, width: 40, height: 40, color: '#ffcc00' },
      { id: 'logo', type: 'image', x: 150, y: 300, width: 40, height: 40, content: 'data:image/png;base64,AAAA' },
      { id: 'code', type: 'qr', x: 200, y: 300, width: 60, height: 60, content: '{Name}' },
      { id: 'free', type: 'custom_shape', x: 280, y: 300, width: 40, height: 40, color: '#123456' },
    ],
  },
  back: { bg: '#1e3a8a', elements: [] },
};
const record = { Name: 'Asha', photoData: { photo: 'data:image/jpeg;base64,AAAA', round: null } };

/** Each element of a drawn card: its tag, attributes other than class and style, and its declarations. */
function boxesOf(root, rules) {
  const scratch = document.createElement('div');
  return [...root.querySelectorAll('*')].map((node) => {
    const attributes = [...node.attributes].filter((a) => a.name !== 'class' && a.name !== 'style').map((a) => `${a.name}=${a.value}`);
    const own = [...node.classList].map((name) => rules.get(`.${name}`)).filter(Boolean);
    scratch.style.cssText = [node.style.cssText, ...own].join(' ');
    return { tag: node.tagName, attributes, text: node.childElementCount === 0 ? node.textContent : '', style: scratch.style.cssText };
  });
}

test.each([
  ['live design', {}],
  ['turned and mirrored back', { tuning: { rotation: 90, flipBack: true }, side: 'back' }],
  ['card image of the record', { record: { cardFrontImg: 'data:image/png;base64,AAAA' } }],
])('a card drawn from the shared sheet has the boxes and declarations of the inline card: %s', (_, options) => {
  const props = {
    design, side: 'front', record, index: 0, isFullSize: true, forceHTML: true, layout: 'a4-grid', ...options,
  };
  const inline = render(<CardRenderer {...props} />).container;
  const shared = render(<CardStyleContext value={sharedCardStyle}><CardRenderer {...props} /></CardStyleContext>).container;
  const rules = new Map([...document.querySelectorAll('style[data-card-styles]')]
    .flatMap((element) => [...element.sheet.cssRules].map((r) => [r.selectorText, r.style.cssText])));

  expect(shared.querySelectorAll('[style]')).toHaveLength(0);
  expect(boxesOf(shared, rules)).toEqual(boxesOf(inline, rules));
  expect(inline.querySelectorAll('[class*="plix-cs"]')).toHaveLength(0);
});
