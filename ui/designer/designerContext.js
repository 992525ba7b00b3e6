// React access to the designer's store: the store itself, and members of its
// state that re-render the reading component only when they change.
import { createContext, useContext, useSyncExternalStore } from 'react';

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
