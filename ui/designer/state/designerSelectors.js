// Values derived from `DesignerState` that every part of the designer reads.

/** The elements of the shown side. */
export const currentElementsOf = (state) => (state.currentSide === 'back' ? state.backFace : state.frontFace).elements;
/** The face of the shown side. */
export const currentFaceOf = (state) => (state.currentSide === 'back' ? state.backFace : state.frontFace);
/** The first selected id, or null. */
export const primarySelectedIdOf = (state) => state.selectedIds[0] ?? null;
/** The first selected element in paint order, or null. */
export function selectedElementOf(state) {
  if (state.selectedIds.length === 0) return null;
  return currentElementsOf(state).find((el) => state.selectedIds.includes(el.id)) ?? null;
}
