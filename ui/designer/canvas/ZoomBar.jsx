// The floating zoom bar: grid settings, zoom out, the zoom, zoom in.
import { Grid3x3, ZoomIn, ZoomOut } from 'lucide-react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import { zoomPercent } from './zoomSteps.js';

export default function ZoomBar() {
  const store = useDesignerStore();
  const zoom = useDesigner((s) => s.zoom);
  const showGrid = useDesigner((s) => s.showGrid);
  const snapToGrid = useDesigner((s) => s.snapToGrid);
  return (
    <div
      className="zoom-bar"
      style={{
        position: 'absolute', top: 20, right: 20, zIndex: 100, background: '#1e293b',
        border: '1px solid rgba(255,255,255,0.1)', borderRadius: 12, display: 'flex', alignItems: 'center', gap: 6,
        padding: '4px 8px',
      }}
      onMouseDown={(e) => e.stopPropagation()}
      onClick={(e) => e.stopPropagation()}
    >
      <button
        type="button"
        className="tool-icon-btn"
        title="Grid Tool & Alignment Settings"
        style={{ color: showGrid ? '#93c5fd' : undefined, display: 'flex', alignItems: 'center', gap: 4 }}
        onClick={(e) => {
          const rect = e.currentTarget.getBoundingClientRect();
          store.view.openMenu('grid', { x: rect.left - 240, y: rect.bottom + 10 });
        }}
      >
        <Grid3x3 size={14} />
        <span style={{ fontSize: 11 }}>{`Grid ${snapToGrid ? '(Snap)' : ''}`}</span>
      </button>
      <button type="button" className="tool-icon-btn" title="Zoom Out" onClick={store.view.zoomOut}>
        <ZoomOut size={14} />
      </button>
      <span className="zoom-value" style={{ fontSize: 11, minWidth: 36, textAlign: 'center' }}>{zoomPercent(zoom)}</span>
      <button type="button" className="tool-icon-btn" title="Zoom In" onClick={store.view.zoomIn}>
        <ZoomIn size={14} />
      </button>
    </div>
  );
}
