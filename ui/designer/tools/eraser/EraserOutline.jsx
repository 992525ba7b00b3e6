// The eraser's outline in place of the hidden system cursor: the brush's size
// and shape at the pointer, in design pixels.
import { useDesigner } from '../../state/designerContext.js';

export default function EraserOutline() {
  const cursor = useDesigner((s) => s.eraserCursor);
  const size = useDesigner((s) => s.eraserSize);
  const shape = useDesigner((s) => s.eraserShape);
  return (
    <div
      className="eraser-outline"
      style={{
        position: 'absolute', left: cursor.x - size / 2, top: cursor.y - size / 2, width: size, height: size,
        boxSizing: 'border-box', borderRadius: shape === 'circle' ? '50%' : 2, border: '1.5px dashed #ef4444',
        background: 'rgba(239, 68, 68, 0.15)', boxShadow: '0 0 8px rgba(239, 68, 68, 0.6)', pointerEvents: 'none', zIndex: 9000,
      }}
    />
  );
}
