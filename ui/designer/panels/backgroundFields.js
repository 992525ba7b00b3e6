// The background panel's rules: which fit button is lit, how the preview
// draws the picture, and the stepper rows' limits, steps and typed values.

export const BG_SIZE_BUTTONS = Object.freeze([
  { caption: 'Fit&Stretch', value: 'fit-stretch', activeFor: ['fit-stretch'] },
  { caption: 'Fit', value: 'contain', activeFor: ['contain'] },
  { caption: 'Stretch', value: '100% 100%', activeFor: ['100% 100%', 'stretch'] },
  { caption: 'Custom', value: 'custom', activeFor: ['custom'] },
]);

/** True when the fit button stands for the stored `bgSize` ("cover" lights none). */
export const bgSizeButtonActive = (button, bgSize) => button.activeFor.includes(bgSize);

/** The CSS `background-size` of the preview box for a stored `bgSize`. */
export function previewBackgroundSize(bgSize) {
  if (bgSize === 'contain' || bgSize === 'custom') return 'contain';
  if (bgSize === 'cover') return 'cover';
  return '100% 100%';
}

export const CUSTOM_ROWS = Object.freeze([
  { caption: 'Scale', field: 'bgScale', min: 10, max: 400, step: 1, unit: '%' },
  { caption: 'Position X', field: 'bgX', min: -200, max: 200, step: 1, unit: '%' },
  { caption: 'Position Y', field: 'bgY', min: -200, max: 200, step: 1, unit: '%' },
  { caption: 'Rotation', field: 'bgRotation', min: -180, max: 180, step: 1, unit: '°' },
]);
export const ROTATION_ROW = CUSTOM_ROWS[3];

const numberOr = (value, fallback) => (Number.isFinite(Number(value)) && value !== null && value !== '' ? Number(value) : fallback);

/** "▼" (direction −1) or "▲" (+1) from the shown value, which may lie outside the row's range. */
export function steppedValue(row, value, direction) {
  const current = numberOr(value, 0);
  return direction < 0 ? Math.max(row.min, current - row.step) : Math.min(row.max, current + row.step);
}

/** Typed text as a whole number (not a number: 0), limited to the row's range. */
export function typedValue(row, text) {
  const parsed = Number.parseInt(String(text ?? ''), 10);
  const whole = Number.isNaN(parsed) ? 0 : parsed;
  return Math.min(row.max, Math.max(row.min, whole));
}
