import { describe, expect, it } from 'vitest';
import { chooseOrientation, fixedTemplateAlert } from './orientationChoice.js';

describe('chooseOrientation', () => {
  it.each([
    ['vertical turns to horizontal', 'landscape', 'vertical', null, { orientation: 'landscape', template: 'horizontal' }],
    ['horizontal turns to vertical', 'portrait', 'horizontal', { orientation: 'landscape' }, { orientation: 'portrait', template: 'vertical' }],
    ['vertical stays portrait', 'portrait', 'vertical', null, { orientation: 'portrait', template: null }],
    ['corporate has no size: 350 by 500 cannot turn', 'landscape', 'corporate', { orientation: 'portrait' }, { alert: fixedTemplateAlert('landscape') }],
    ['a wide template cannot be made tall', 'portrait', 'current', { dimensions: { width: 500, height: 300 } }, { alert: fixedTemplateAlert('portrait') }],
    ['a tall template may stay portrait', 'portrait', 'current', { dimensions: { width: 300, height: 500 } }, { orientation: 'portrait', template: null }],
    ['a square template takes landscape', 'landscape', 'tpl.json', { dimensions: { width: 400, height: 400 } }, { orientation: 'landscape', template: null }],
    ['a square template takes portrait', 'portrait', 'tpl.json', { dimensions: { width: 400, height: 400 } }, { orientation: 'portrait', template: null }],
  ])('%s', (_, orientation, selected, design, expected) => {
    expect(chooseOrientation(orientation, selected, design)).toEqual(expected);
  });

  it('names the button in its second paragraph', () => {
    expect(fixedTemplateAlert('landscape')).toBe('This custom template cannot be auto-rotated as element positions are fixed.\n\n'
      + 'If you require a Landscape (H) layout, please create a new design in "Card Designer".');
  });
});
