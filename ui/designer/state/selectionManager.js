// The store's selection manager: `selectedIds` of the shown side, in the order
// the elements were selected.
export function createSelectionManager(store) {
  const ids = () => store.getState().selectedIds;
  return {
    /** Selects exactly these ids. */
    select(nextIds) {
      const list = Array.isArray(nextIds) ? [...nextIds] : [nextIds];
      const current = ids();
      if (list.length === current.length && list.every((id, i) => id === current[i])) return;
      store.setState({ selectedIds: list });
    },
    /** Removes the id when selected, else appends it (Ctrl+click). */
    toggle(id) {
      const current = ids();
      store.setState({ selectedIds: current.includes(id) ? current.filter((x) => x !== id) : [...current, id] });
    },
    clear() {
      if (ids().length > 0) store.setState({ selectedIds: [] });
    },
    isSelected: (id) => ids().includes(id),
  };
}
