import { describe, expect, test } from 'vitest';
import {
  BG_SIZE_BUTTONS, CUSTOM_ROWS, ROTATION_ROW, bgSizeButtonActive, previewBackgroundSize, steppedValue, typedValue,
} from './backgroundFields.js';

const [scale, posX] = CUSTOM_ROWS;

describe('background fields', () => {
  test.each([
    ['fit-stretch', 'Fit&Stretch'], ['contain', 'Fit'], ['100% 100%', 'Stretch'], ['stretch', 'Stretch'],
    ['custom', 'Custom'], ['cover', undefined],
  ])('a stored "%s" lights %s', (bgSize, caption) => {
    expect(BG_SIZE_BUTTONS.filter((b) => bgSizeButtonActive(b, bgSize)).map((b) => b.caption)[0]).toBe(caption);
  });

  test.each([
    ['100% 100%', '100% 100%'], ['stretch', '100% 100%'], ['fit-stretch', '100% 100%'],
    ['contain', 'contain'], ['custom', 'contain'], ['cover', 'cover'],
  ])('the preview draws "%s" as %s', (bgSize, css) => {
    expect(previewBackgroundSize(bgSize)).toBe(css);
  });

  test.each([
    ['▼ at the minimum', scale, 10, -1, 10],
    ['▼ above the range', scale, 500, -1, 499],
    ['▲ above the range', scale, 500, 1, 400],
    ['▲ at the maximum', ROTATION_ROW, 180, 1, 180],
    ['▼ into negatives', posX, -199, -1, -200],
    ['▲ on an unset value', posX, undefined, 1, 1],
  ])('%s', (_name, row, value, direction, expected) => {
    expect(steppedValue(row, value, direction)).toBe(expected);
  });

  test.each([
    [scale, '5', 10], [scale, '1000', 400], [scale, '', 10], [posX, '', 0], [posX, '12.7', 12],
    [posX, '-', 0], [posX, '-35', -35], [posX, 'abc', 0], [ROTATION_ROW, '-400', -180],
  ])('typing into %o: "%s" gives %i', (row, text, expected) => {
    expect(typedValue(row, text)).toBe(expected);
  });
});
