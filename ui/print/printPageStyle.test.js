import { expect, test } from 'vitest';
import { initialPrintTuning } from './printTuning.js';
import { applyLayoutDefaults } from './layoutDefaults.js';
import { printDocumentTitle, printPageStyle } from './printPageStyle.js';
import { sheetGeometry } from './sheetGeometry.js';

const styleOf = (layout, orientation) => printPageStyle(
  sheetGeometry(layout, applyLayoutDefaults(layout, orientation, initialPrintTuning()), orientation, 1),
);

test('the page style text: a line break, nine rules indented by four spaces, a line break and two spaces', () => {
  const style = styleOf('pvc-direct', 'portrait');
  expect(style.startsWith('\n    @page { size: 54mm 86mm; margin: 0mm; }\n')).toBe(true);
  expect(style.endsWith('\n    img { image-rendering: high-quality !important; }\n  ')).toBe(true);
  const lines = style.split('\n').slice(1, -1);
  expect(lines).toHaveLength(9);
  expect(lines.every((line) => /^ {4}\S/.test(line))).toBe(true);
  expect(lines[7]).toBe('    .no-print, .slot-number-badge { display: none !important; }');
  expect(lines[5]).toContain('justify-content: center !important;');
});

test.each([
  ['a4-grid', 'portrait', 'A4 portrait', 'flex-start'],
  ['a4-4x6-card', 'landscape', 'A4 portrait', 'flex-start'],
  ['layout-4x6', 'portrait', '152.4mm 101.6mm', 'flex-start'],
  ['paper-4x6-1card', 'portrait', '101.6mm 152.4mm', 'center'],
])('%s with %s cards: size %s, pages aligned %s', (layout, orientation, size, alignment) => {
  const style = styleOf(layout, orientation);
  expect(style).toContain(`@page { size: ${size}; margin: 0mm; }`);
  expect(style).toContain(`justify-content: ${alignment} !important;`);
});

test('document titles name the side and the layout', () => {
  expect(printDocumentTitle('front', 'a4-grid')).toBe('PLIX_ID_PRINT_FRONT_a4-grid');
  expect(printDocumentTitle('back', 'layout-4x6')).toBe('PLIX_ID_PRINT_BACK_layout-4x6');
});
