// The part of the tuning that each card reads. Margins and gaps only move the grid, so the
// sheets hand every card this part alone, kept as one object while it is unchanged: a change of
// margins or gaps then redraws the pages' grids and not their thousands of cards.
import { memo } from 'react';
import CardRenderer from '../model/CardRenderer.jsx';

/** The tuning fields the card renderer reads (the older extra-margin fields included). */
export const CARD_TUNING_FIELDS = Object.freeze([
  'rotation', 'flipBack', 'cardMarginX', 'cardMarginY', 'cardExtraMargin', 'cardMargin', 'bleed', 'detectedFolderOrientation',
]);

let last = { key: null, part: null };

/**
 * The card's part of a tuning: only the fields it holds, so that a missing field stays missing;
 * the same object as the last answer while those fields keep their values.
 */
export function cardTuningOf(tuning) {
  const t = tuning && typeof tuning === 'object' ? tuning : {};
  const part = {};
  for (const field of CARD_TUNING_FIELDS) {
    if (Object.prototype.hasOwnProperty.call(t, field)) part[field] = t[field];
  }
  const key = JSON.stringify(part);
  if (key !== last.key) last = { key, part };
  return last.part;
}

/** The card of a slot, redrawn only when one of its own properties changes. */
export const SlotCard = memo(CardRenderer);
