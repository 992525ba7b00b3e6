// The print tuning record, in millimetres on the printed sheet, and how a typed entry becomes
// the stored value of each field.

/** The tuning the print center starts from on every visit (`detectedFolderOrientation` absent). */
export function initialPrintTuning() {
  return {
    marginTop: 0,
    marginLeft: 0,
    marginTopBack: '',
    marginLeftBack: '',
    gapX: 15,
    gapY: 1.5,
    cardMargin: 0,
    cardMarginX: 0,
    cardMarginY: 0,
    rotation: 90,
    copies: 1,
    flipBack: true,
  };
}

/** How each typed field is stored: signed margins, back margins that may stay empty, lengths never below 0. */
export const TUNING_ENTRY_RULES = Object.freeze({
  marginTop: 'signed',
  marginLeft: 'signed',
  marginTopBack: 'signedOrEmpty',
  marginLeftBack: 'signedOrEmpty',
  gapX: 'length',
  gapY: 'length',
  cardMarginX: 'length',
  cardMarginY: 'length',
});

function decimal(text) {
  const n = Number.parseFloat(String(text ?? '').trim());
  return Number.isFinite(n) ? n : null;
}

/**
 * The stored value of a typed tuning entry: a number, 0 for text that is no number; an empty
 * back margin stays the empty text (the front's value then applies); gaps and extra margins
 * never go below 0. No upper bound is enforced.
 */
export function tuningEntryValue(field, text) {
  const rule = TUNING_ENTRY_RULES[field];
  if (rule === 'signedOrEmpty' && String(text ?? '').trim() === '') return '';
  const n = decimal(text) ?? 0;
  if (rule === 'length') return Math.max(0, n);
  return n;
}

/** The tuning with one typed entry stored. */
export function withTuningEntry(tuning, field, text) {
  return { ...tuning, [field]: tuningEntryValue(field, text) };
}
