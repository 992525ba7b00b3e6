// The grid over the card: cells of `gridSize` design pixels from the top-left
// corner, as lines, dots or crosses; never captured and never in the way.

export function gridBackground(style, size, color) {
  const lines = `linear-gradient(to right, ${color} 1px, transparent 1px), linear-gradient(to bottom, ${color} 1px, transparent 1px)`;
  const dot = (r) => `radial-gradient(circle at center, ${color} ${r}px, transparent ${r}px)`;
  if (style === 'dots') return { backgroundImage: dot(1.5), backgroundSize: `${size}px ${size}px` };
  if (style === 'cross') {
    return { backgroundImage: `${dot(1)}, ${lines}`, backgroundSize: `${size}px ${size}px` };
  }
  return { backgroundImage: lines, backgroundSize: `${size}px ${size}px` };
}

export default function GridOverlay({ gridStyle, gridSize, gridColor }) {
  return (
    <div
      className="canvas-grid-overlay"
      data-html2canvas-ignore="true"
      style={{
        position: 'absolute', inset: 0, zIndex: 9998, pointerEvents: 'none', backgroundPosition: '0 0',
        ...gridBackground(gridStyle, gridSize, gridColor),
      }}
    />
  );
}
