// The pen tool's outline and handles over a selected editable shape, inside the
// element's box so that they turn and mirror with it. Handles measure 12 design
// pixels, so they grow and shrink with the zoom.
import { curvedPolygonPath, roundedPolygonPath } from '../../../model/shapeGeometry.js';
import { useDesignerStore } from '../../state/designerContext.js';
import { edgeControl } from './penOutline.js';
import { insertPenNodeAt, removePenNode } from './penNodeActions.js';

const BLUE = '#3b82f6';
const HANDLE = 12;
const handleStyle = (x, y, round, color) => ({
  position: 'absolute', left: x - HANDLE / 2, top: y - HANDLE / 2, width: HANDLE, height: HANDLE,
  boxSizing: 'border-box', borderRadius: round ? '50%' : 0, background: color, border: '2px solid #ffffff',
  boxShadow: '0 0 4px rgba(0,0,0,0.5)', pointerEvents: 'auto', cursor: 'pointer',
});

export default function PenNodeOverlay({ el, setActiveDragPoint }) {
  const store = useDesignerStore();
  const w = Number(el.width) || 0;
  const h = Number(el.height) || 0;
  const points = el.points.map((p) => ({ x: Number(p.x) || 0, y: Number(p.y) || 0 }));
  const rounded = Number(el.cornerRadius) > 0;
  const path = rounded ? roundedPolygonPath(points, el.cornerRadius, w, h) : curvedPolygonPath(points, el.curves, w, h);
  const startDrag = (type, index) => (event) => {
    event.stopPropagation();
    event.preventDefault();
    setActiveDragPoint({ elId: el.id, type, index });
  };
  const px = (v) => (v * w) / 100;
  const py = (v) => (v * h) / 100;
  const curves = Array.isArray(el.curves) ? el.curves : [];

  return (
    <div className="pen-node-overlay" style={{ position: 'absolute', inset: 0, pointerEvents: 'none', zIndex: 20 }}>
      <svg width={w} height={h} style={{ position: 'absolute', left: 0, top: 0, overflow: 'visible', pointerEvents: 'none' }}>
        <path d={path} fill="none" stroke={BLUE} strokeWidth={1.5} strokeDasharray="4 4" />
        <path
          className="pen-hit-line" d={path} fill="none" stroke="rgba(59, 130, 246, 0.01)" strokeWidth={24}
          style={{ pointerEvents: 'stroke', cursor: 'copy' }}
          onMouseDown={(event) => {
            event.stopPropagation();
            event.preventDefault();
            insertPenNodeAt(store, el.id, event);
          }}
        />
      </svg>
      {!rounded && curves.map((_, i) => {
        if (i >= points.length) return null;
        const c = edgeControl(el, points, i);
        return (
          <div key={`c${i}`} className="pen-curve-handle" data-index={i}
            style={handleStyle(px(c.cx), py(c.cy), true, '#ef4444')} onMouseDown={startDrag('curve', i)} />
        );
      })}
      {points.map((p, i) => (
        <div key={`p${i}`} className="pen-node-handle" data-index={i} title="Double-click to delete node"
          style={handleStyle(px(p.x), py(p.y), false, BLUE)} onMouseDown={startDrag('point', i)}
          onDoubleClick={(event) => {
            event.stopPropagation();
            removePenNode(store, el.id, i);
          }} />
      ))}
    </div>
  );
}
