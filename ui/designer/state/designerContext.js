// React access to the designer's store: the store itself, and members of its
// state that re-render the reading component only when they change.
import { createContext, useContext, useSyncExternalStore } from 'react';
import { currentFaceOf } from './designerSelectors.js';

export const DesignerContext = createContext(null);

/** The designer's store (inside `CardDesigner`). */
export function useDesignerStore() {
  const store = useContext(DesignerContext);
  if (!store) throw new Error('useDesignerStore is used outside the card designer');
  return store;
}

/**
 * A value read from the state: `selector(state)` must give a member of the
 * state or another value that stays the same while its inputs do.
 */
export function useDesigner(selector) {
  const store = useDesignerStore();
  return useSyncExternalStore(store.subscribe, () => selector(store.getState()));
}

/**
 * The shown side's background fields, each read on its own: an element edit
 * gives the side a new face but leaves these as they are, and must not redraw
 * what shows them (nor compare a picture's text again).
 */
export function useFaceBackground() {
  return {
    bg: useDesigner((s) => currentFaceOf(s).bg),
    bgImg: useDesigner((s) => currentFaceOf(s).bgImg),
    bgSize: useDesigner((s) => currentFaceOf(s).bgSize),
    bgScale: useDesigner((s) => currentFaceOf(s).bgScale),
    bgX: useDesigner((s) => currentFaceOf(s).bgX),
    bgY: useDesigner((s) => currentFaceOf(s).bgY),
    bgRotation: useDesigner((s) => currentFaceOf(s).bgRotation),
  };
}
