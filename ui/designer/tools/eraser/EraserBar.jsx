// The eraser's bar at the workspace's top left while the eraser is chosen:
// brush size, shape and edge, the Shift hint and quick sizes. A press on it
// starts no stroke.
import { useDesigner, useDesignerStore } from '../../state/designerContext.js';
import { ERASER_MAX_SIZE, ERASER_MIN_SIZE, ERASER_QUICK_SIZES, clampEraserSize } from './eraserSettings.js';

const button = (active) => ({
  fontSize: 10, padding: '3px 8px', borderRadius: 6, cursor: 'pointer', border: '1px solid #334155',
  background: active ? '#ef4444' : '#0f172a', color: active ? '#fff' : '#cbd5e1',
});

export default function EraserBar() {
  const store = useDesignerStore();
  const size = useDesigner((s) => s.eraserSize);
  const shape = useDesigner((s) => s.eraserShape);
  const edge = useDesigner((s) => s.eraserEdge);
  const set = (patch) => store.setState(patch);
  return (
    <div
      className="eraser-bar"
      style={{
        // Its right end stops short of the zoom bar at the workspace's top right, wrapping instead.
        position: 'absolute', left: 12, top: 12, maxWidth: 'calc(100% - 300px)', zIndex: 50, display: 'flex', alignItems: 'center', gap: 8, flexWrap: 'wrap',
        background: '#1e293b', border: '1px solid #334155', borderRadius: 10, padding: '6px 10px', color: '#e2e8f0', fontSize: 11,
      }}
      onMouseDown={(e) => e.stopPropagation()}
      onClick={(e) => e.stopPropagation()}
    >
      <strong style={{ color: '#ef4444' }}>Eraser Brush</strong>
      <span>Size:</span>
      <input type="range" aria-label="Brush size slider" min={ERASER_MIN_SIZE} max={ERASER_MAX_SIZE} value={size}
        onChange={(e) => set({ eraserSize: clampEraserSize(e.target.value) })} />
      <input type="number" aria-label="Brush size" min={ERASER_MIN_SIZE} max={ERASER_MAX_SIZE} value={size}
        style={{ width: 64, padding: '3px 4px', fontSize: 11 }}
        onChange={(e) => set({ eraserSize: clampEraserSize(e.target.value) })} />
      <span>px</span>
      <button type="button" title="Round Brush" style={button(shape === 'circle')} onClick={() => set({ eraserShape: 'circle' })}>Round</button>
      <button type="button" title="Square Brush" style={button(shape === 'rect')} onClick={() => set({ eraserShape: 'rect' })}>Square</button>
      <button type="button" style={button(edge === 'soft')} onClick={() => set({ eraserEdge: 'soft' })}>Soft Edge</button>
      <button type="button" title="Sharp Crisp Edges" style={button(edge === 'hard')} onClick={() => set({ eraserEdge: 'hard' })}>Hard Edge</button>
      <span title="Keyboard Shortcut: Hold Shift while dragging to lock to a perfectly straight horizontal or vertical line"
        style={{ color: '#94a3b8' }}>
        <kbd>Shift</kbd> Straight Line
      </span>
      {ERASER_QUICK_SIZES.map((n) => (
        <button key={n} type="button" style={button(size === n)} onClick={() => set({ eraserSize: n })}>{n}</button>
      ))}
    </div>
  );
}
