import { describe, expect, test } from 'vitest';
import { cardGeometry, cardSizeMm, extraMarginMm, isLandscapeCard, pxPerMm } from './cardSize.js';

const portrait = { orientation: 'portrait', dimensions: { width: 350, height: 500 } };
const landscape = { orientation: 'landscape', dimensions: { width: 500, height: 350 } };

describe('cardSizeMm', () => {
  test.each([
    ['a4-grid', false, false, {}, 57, 89],
    ['layout-4x6', true, false, {}, 89, 57],
    ['pvc-direct', true, false, {}, 86, 54],
    ['pvc-direct', false, true, {}, 86, 54],
    ['pvc-direct', true, true, {}, 54, 86],
    ['a4-4x6-card', false, false, {}, 92, 138],
    ['paper-4x6-1card', false, false, { cardMarginX: 2, cardMarginY: 1 }, 96, 140],
    ['unknown-layout', false, false, {}, 57, 89],
    [undefined, false, false, undefined, 57, 89],
    // legacy margins: only when the new field is absent, the first that is set and not 0
    ['a4-grid', false, false, { cardMargin: 1.5 }, 60, 92],
    ['a4-grid', false, false, { cardMarginX: 0, cardMargin: 1.5 }, 57, 92],
    ['a4-grid', false, false, { cardExtraMargin: 0, cardMargin: 0, bleed: 2 }, 61, 93],
    ['a4-grid', false, false, { cardExtraMargin: 1, bleed: 2 }, 59, 91],
    // null and empty new fields count as absent; a margin that is no number adds nothing (never NaN)
    ['a4-grid', false, false, { cardMarginX: null, cardMarginY: '', cardMargin: 2 }, 61, 93],
    ['a4-grid', false, false, { cardMarginX: 'wide', cardMarginY: '1 mm' }, 57, 89],
    ['a4-grid', false, false, { cardMargin: 'wide', bleed: 1 }, 59, 91],
    // the orientation as text, in any letter case
    ['a4-grid', 'Landscape', false, {}, 89, 57],
  ])('%s landscape=%s quarter=%s %j → %d × %d', (layout, isLandscape, quarter, tuning, w, h) => {
    expect(cardSizeMm(layout, isLandscape, quarter, tuning)).toEqual({ width: w, height: h });
  });

  test('the (layout, orientation, tuning) form reads the quarter turn from the tuning', () => {
    expect(cardSizeMm('a4-grid', 'landscape', { rotation: 90 })).toEqual({ width: 57, height: 89 });
    expect(cardSizeMm('a4-grid', 'portrait', { rotation: '90', cardMarginX: 1 })).toEqual({ width: 91, height: 57 });
  });

  test('extra margins per axis', () => {
    expect(extraMarginMm({ cardMarginY: 3, cardMargin: 1 }, 'x')).toBe(1);
    expect(extraMarginMm({ cardMarginY: 3, cardMargin: 1 }, 'y')).toBe(3);
  });
});

describe('orientation for print', () => {
  test.each([
    [portrait, { detectedFolderOrientation: 'landscape' }, true],
    [landscape, { detectedFolderOrientation: 'portrait' }, false],
    [{ orientation: 'LANDSCAPE' }, {}, true],
    [{ dimensions: { width: 600, height: 300 } }, {}, true],
    [{ dimensions: { width: 300 } }, {}, false],
    [{ dimensions: { width: 400, height: 400 } }, {}, false],
    [null, {}, false],
  ])('%j with %j → landscape %s', (design, tuning, expected) => {
    expect(isLandscapeCard(design, tuning)).toBe(expected);
  });
});

describe('cardGeometry', () => {
  test('a4-grid, portrait 350 × 500, quarter turn: 89 × 57 mm, the width spans 57 mm; the flipped back turns 270', () => {
    const front = cardGeometry({ design: portrait, side: 'front', tuning: { rotation: 90, flipBack: true }, layout: 'a4-grid' });
    expect(front.boxMm).toEqual({ width: 89, height: 57 });
    expect(front.turn).toBe(90);
    expect(front.scaleX * 350).toBeCloseTo(57 * pxPerMm);
    expect(front.scaleY * 500).toBeCloseTo(89 * pxPerMm);
    const back = cardGeometry({ design: portrait, side: 'back', tuning: { rotation: 90, flipBack: true }, layout: 'a4-grid' });
    expect(back.turn).toBe(270);
  });

  test('rotation 270 is no quarter turn; flipBack alone turns the back 180', () => {
    const g = cardGeometry({ design: portrait, side: 'back', tuning: { rotation: 270, flipBack: true }, layout: 'a4-grid' });
    expect(g.quarterTurn).toBe(false);
    expect(g.turn).toBe(180);
    expect(g.boxMm).toEqual({ width: 57, height: 89 });
  });

  test('a landscape document without dimensions is drawn 500 × 350 and stretched over the margins', () => {
    const g = cardGeometry({ design: { orientation: 'landscape' }, side: 'front', tuning: { cardMarginX: 2, cardMarginY: 1 }, layout: 'pvc-direct' });
    expect([g.designWidth, g.designHeight]).toEqual([500, 350]);
    expect(g.boxMm).toEqual({ width: 90, height: 56 });
    expect(g.scaleX * 500).toBeCloseTo(90 * pxPerMm);
    expect(g.scaleY * 350).toBeCloseTo(56 * pxPerMm);
  });
});
