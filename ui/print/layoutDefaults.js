// The tuning each layout starts from, applied when the page opens and whenever the layout or
// the print orientation changes.

/** By layout: the rotation for portrait and for landscape cards, and the gaps. */
export const LAYOUT_DEFAULTS = Object.freeze({
  'a4-grid': Object.freeze({ portraitRotation: 90, landscapeRotation: 0, gapX: 15, gapY: 1.5 }),
  'a4-4x6-card': Object.freeze({ portraitRotation: 0, landscapeRotation: 90, gapX: 4, gapY: 4 }),
  'layout-4x6': Object.freeze({ portraitRotation: 0, landscapeRotation: 90, gapX: 4, gapY: 4 }),
  'pvc-direct': Object.freeze({ portraitRotation: 0, landscapeRotation: 0, gapX: 0, gapY: 0 }),
  'paper-4x6-1card': Object.freeze({ portraitRotation: 0, landscapeRotation: 0, gapX: 0, gapY: 0 }),
});

/**
 * A new tuning: margins 0, back margins empty (as on the front), `detectedFolderOrientation`
 * the print orientation, and the layout's rotation and gaps. The extra margins, copies and
 * `flipBack` keep their values.
 */
export function applyLayoutDefaults(layout, orientation, tuning) {
  const landscape = orientation === 'landscape';
  const next = {
    ...tuning,
    marginTop: 0,
    marginLeft: 0,
    marginTopBack: '',
    marginLeftBack: '',
    detectedFolderOrientation: landscape ? 'landscape' : 'portrait',
  };
  const defaults = Object.prototype.hasOwnProperty.call(LAYOUT_DEFAULTS, layout) ? LAYOUT_DEFAULTS[layout] : null;
  if (defaults) {
    next.rotation = landscape ? defaults.landscapeRotation : defaults.portraitRotation;
    next.gapX = defaults.gapX;
    next.gapY = defaults.gapY;
  }
  return next;
}
