// The store's tool manager: the current tool and the grid settings.
export const TOOLS = Object.freeze(['select', 'text', 'image', 'signature', 'qr', 'barcode', 'table', 'pen', 'erase',
  'brush', 'marquee']);
export const GRID_SIZES = Object.freeze([5, 10, 20, 25, 50]);
export const GRID_STYLES = Object.freeze(['lines', 'dots', 'cross']);
export const GRID_COLORS = Object.freeze([
  { name: 'Blue', value: 'rgba(59, 130, 246, 0.3)' },
  { name: 'White', value: 'rgba(255, 255, 255, 0.25)' },
  { name: 'Dark', value: 'rgba(0, 0, 0, 0.2)' },
  { name: 'Green', value: 'rgba(16, 185, 129, 0.3)' },
]);

/** The grid cell in design pixels: 10 when unset or 0. */
export const gridCell = (gridSize) => (Number(gridSize) > 0 ? Number(gridSize) : 10);

export function createToolManager(store) {
  return {
    setTool(tool) {
      if (TOOLS.includes(tool)) store.setState({ currentTool: tool });
    },
    toggleGrid: () => store.setState((s) => ({ showGrid: !s.showGrid })),
    toggleSnap: () => store.setState((s) => ({ snapToGrid: !s.snapToGrid })),
    setGridSize: (size) => store.setState({ gridSize: Math.min(50, Math.max(5, Number(size) || 10)) }),
    setGridStyle: (style) => GRID_STYLES.includes(style) && store.setState({ gridStyle: style }),
    setGridColor: (color) => store.setState({ gridColor: color }),
  };
}
