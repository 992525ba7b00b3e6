import { expect, test } from 'vitest';
import { createOrientationProbe, designOrientation } from './sourceOrientation.js';

function probeWith(loadImage) {
  const reports = [];
  const detect = createOrientationProbe({ loadImage, onOrientation: (value) => reports.push(value) });
  return { detect, reports };
}

const portraitDesign = { orientation: 'portrait', dimensions: { width: 350, height: 500 } };

test.each([
  ['wider than high', { width: 300, height: 200 }, ['landscape']],
  ['square counts as portrait', { width: 200, height: 200 }, ['portrait']],
  ['zero size changes nothing', { width: 0, height: 200 }, []],
])('a probe picture %s', async (_, size, expected) => {
  const { detect, reports } = probeWith(async () => size);
  await detect([{ cardFrontImg: 'front' }], { orientation: 'LANDSCAPE' });
  expect(reports).toEqual(expected);
});

test('the probe is the first record\'s front, else back, else photo; a failed load falls to the design', async () => {
  const asked = [];
  const { detect, reports } = probeWith(async (src) => {
    asked.push(src);
    throw new Error('broken');
  });
  await detect([{ cardBackImg: 'back', photo: 'p' }, { cardFrontImg: 'second' }], { orientation: 'Landscape' });
  await detect([{ photo: 'p' }], { dimensions: { width: 500, height: 350 } });
  await detect([], portraitDesign);
  await detect([{ Name: 'no picture' }], {});
  expect(asked).toEqual(['back', 'p']);
  expect(reports).toEqual(['landscape', 'landscape', 'portrait', null]);
});

test('a probe overtaken by a newer one is ignored', async () => {
  const pending = {};
  const { detect, reports } = probeWith((src) => new Promise((resolve) => { pending[src] = resolve; }));
  const first = detect([{ cardFrontImg: 'old' }], portraitDesign);
  const second = detect([{ cardFrontImg: 'new' }], portraitDesign);
  pending.new({ width: 100, height: 300 });
  pending.old({ width: 300, height: 100 });
  await Promise.all([first, second]);
  expect(reports).toEqual(['portrait']);
});

test.each([
  [{ orientation: 'landscape' }, 'landscape'],
  [{ orientation: 'weird', dimensions: { width: 900, height: 10 } }, 'portrait'],
  [{ dimensions: { width: '600', height: '400' } }, 'landscape'],
  [{ dimensions: { width: 600, height: 0 } }, null],
  [null, null],
])('design rule %#', (design, expected) => {
  expect(designOrientation(design)).toBe(expected);
});
