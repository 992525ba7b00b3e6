// The card size fields: what a typed number or a step button stores.
import { fromDisplayUnit } from './displayUnit.js';
import { unitFactor } from '../../model/units.js';

export const MIN_CARD_SIDE = 1;

/**
 * A typed size: `px` is what the card takes (never below 1 design pixel) and
 * `valid` is false for text that is no number or a size below 1 pixel, which
 * the field keeps and frames in the danger colour.
 */
export function typedCardSize(text, unit) {
  const trimmed = String(text ?? '').trim();
  const number = trimmed === '' ? Number.NaN : Number(trimmed);
  const px = Number.isFinite(number) ? fromDisplayUnit(number, unit) : 0;
  const valid = Number.isFinite(number) && px >= MIN_CARD_SIDE;
  return { px: Math.max(MIN_CARD_SIDE, px), valid };
}

/** The size after "-" (direction -1) or "+" (1): one unit's worth of pixels, never below 1 pixel. */
export function steppedCardSize(px, unit, direction) {
  return Math.max(MIN_CARD_SIDE, (Number(px) || 0) + direction * unitFactor(unit));
}
