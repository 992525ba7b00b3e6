import { describe, expect, test } from 'vitest';
import { cardBackgroundStyle, faceBackground } from './cardBackground.js';

const IMG = 'data:image/png;base64,AAAA';

describe('face background with legacy fallbacks', () => {
  test('each field falls back on its own to the side\'s legacy field, then to the default', () => {
    const design = { bgBack: '#112233', bgImageBack: IMG, bgXBack: 0, bgScaleBack: 0, back: { bgSize: 'custom', bgY: 0 } };
    expect(faceBackground(design.back, 'back', design)).toEqual({
      bg: '#112233', bgImg: IMG, bgSize: 'custom', bgScale: 100, bgX: 0, bgY: 0, bgRotation: 0,
    });
    expect(faceBackground(undefined, 'front', {})).toMatchObject({ bg: '#ffffff', bgImg: null, bgSize: 'cover' });
  });
});

describe('placed form', () => {
  test.each([
    ['cover', { width: '100%', height: '100%', objectFit: 'cover', left: '50%', top: '50%' }],
    ['fit-stretch', { width: '100%', height: '100%', objectFit: 'cover' }],
    ['100% 100%', { width: '100%', height: '100%', objectFit: 'fill' }],
    ['stretch', { width: '100%', height: '100%', objectFit: 'fill' }],
    ['contain', { width: 'auto', height: '100%', objectFit: 'contain' }],
    ['custom', { width: '40%', height: 'auto', objectFit: 'contain', left: '20%', top: '0%' }],
    ['something else', { width: '100%', height: '100%', objectFit: 'cover' }],
  ])('%s', (bgSize, expected) => {
    const face = { bg: '#000000', bgImg: IMG, bgSize, bgScale: 40, bgX: 20, bgY: 0, bgRotation: 30 };
    const style = cardBackgroundStyle(face, 'front', {}, 'placed');
    expect(style.src).toBe(IMG);
    expect(style.imageStyle).toMatchObject({ ...expected, maxWidth: 'none', transform: 'translate(-50%, -50%) rotate(30deg)' });
    expect(style.layerStyle).toMatchObject({ overflow: 'hidden' });
  });

  test('a gradient bg is painted as written; no picture, no layer', () => {
    const g = 'linear-gradient(0deg, #ff0000, #0000ff)';
    expect(cardBackgroundStyle({ bg: g }, 'front', {}, 'placed')).toEqual({
      faceStyle: { background: g }, src: null, layerStyle: null, imageStyle: null,
    });
  });
});

describe('CSS form', () => {
  test.each([
    ['cover', 'cover', 'center'],
    ['stretch', '100% 100%', 'center'],
    ['contain', 'contain', 'center'],
    ['custom', '40%', '20% 0%'],
    ['auto 50%', 'auto 50%', 'center'],
  ])('%s → size %s at %s; rotation not applied', (bgSize, size, position) => {
    const face = { bg: '#abcdef', bgImg: IMG, bgSize, bgScale: 40, bgX: 20, bgY: 0, bgRotation: 30 };
    const { faceStyle } = cardBackgroundStyle(face, 'front', {}, 'css');
    expect(faceStyle).toEqual({
      backgroundImage: `url("${IMG}")`, backgroundColor: '#abcdef', backgroundSize: size, backgroundPosition: position, backgroundRepeat: 'no-repeat',
    });
  });

  test('a gradient bg lies under the picture as a second layer', () => {
    const g = 'radial-gradient(circle, #ff0000, #0000ff)';
    const { faceStyle } = cardBackgroundStyle({ bg: g, bgImg: IMG }, 'front', {}, 'css');
    expect(faceStyle.backgroundImage).toBe(`url("${IMG}"), ${g}`);
    expect(faceStyle.backgroundColor).toBeUndefined();
  });
});
