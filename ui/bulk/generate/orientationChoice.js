// The generator's orientation buttons: a built-in layout turns with the choice; a designed
// template keeps its fixed element positions and is never turned.

export const ORIENTATION_LABELS = Object.freeze({ portrait: 'Portrait (V)', landscape: 'Landscape (H)' });

/** The two paragraphs shown when a template cannot be turned to the chosen orientation. */
export function fixedTemplateAlert(orientation) {
  return 'This custom template cannot be auto-rotated as element positions are fixed.\n\n'
    + `If you require a ${ORIENTATION_LABELS[orientation]} layout, please create a new design in "Card Designer".`;
}

/**
 * What choosing `orientation` does: `{ alert }` when the chosen design cannot be
 * turned (nothing changes), else `{ orientation, template }` with the template to
 * select when a built-in layout turns ("vertical" ↔ "horizontal"), or null.
 */
export function chooseOrientation(orientation, selectedTemplate, generationDesign) {
  if (selectedTemplate !== 'vertical' && selectedTemplate !== 'horizontal') {
    const dimensions = generationDesign && typeof generationDesign === 'object' ? generationDesign.dimensions : null;
    const width = Number(dimensions?.width) || 350;
    const height = Number(dimensions?.height) || 500;
    if ((orientation === 'landscape' && width < height) || (orientation === 'portrait' && width > height)) {
      return { alert: fixedTemplateAlert(orientation) };
    }
  }
  let template = null;
  if (orientation === 'landscape' && selectedTemplate === 'vertical') template = 'horizontal';
  if (orientation === 'portrait' && selectedTemplate === 'horizontal') template = 'vertical';
  return { orientation, template };
}
