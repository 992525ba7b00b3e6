import { expect, test } from 'vitest';
import { zoomFromEntry, zoomIn, zoomOut, zoomPercent } from './previewZoom.js';

test.each([
  ['', 70], ['abc', 70], ['0', 70], ['5', 20], ['500', 200], ['85.9', 85], ['-40', 20],
])('typing "%s" gives %i per cent', (text, percent) => {
  expect(zoomPercent(zoomFromEntry(text))).toBe(percent);
});

test('four steps out from 70 % give exactly 30 %, and steps stop at 20 % and 200 %', () => {
  let zoom = 0.7;
  for (let i = 0; i < 4; i += 1) zoom = zoomOut(zoom);
  expect(zoom).toBe(0.3);
  zoom = zoomOut(zoomOut(zoom));
  expect(zoomOut(zoom)).toBe(0.2);
  let up = 1.9;
  up = zoomIn(zoomIn(up));
  expect(up).toBe(2);
});
