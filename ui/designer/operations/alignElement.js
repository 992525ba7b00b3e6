// Aligning one element to the card's edges or middle; its rotation is not taken into account.
export const ALIGN_PLACES = Object.freeze(['left', 'center', 'right', 'top', 'middle', 'bottom']);

/** The patch that aligns `element` on a card of `dimensions`, or null for an unknown place. */
export function alignmentPatch(element, where, dimensions) {
  const W = Number(dimensions.width) || 0;
  const H = Number(dimensions.height) || 0;
  const w = Number(element.width) || 0;
  const h = Number(element.height) || 0;
  switch (where) {
    case 'left': return { x: 0 };
    case 'center': return { x: (W - w) / 2 };
    case 'right': return { x: W - w };
    case 'top': return { y: 0 };
    case 'middle': return { y: (H - h) / 2 };
    case 'bottom': return { y: H - h };
    default: return null;
  }
}
