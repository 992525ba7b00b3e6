// The grid menu: grid lines, snapping, cell size, style and colour.
import { Grid3x3, X } from 'lucide-react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import PopupBackdrop from './PopupBackdrop.jsx';
import { GRID_COLORS, GRID_SIZES } from '../state/toolManager.js';

const STYLES = [['lines', 'Lines #'], ['dots', 'Dots ::'], ['cross', 'Cross +']];
const label = { fontSize: 10, color: '#94a3b8', textTransform: 'uppercase', fontWeight: 700 };
const small = {
  fontSize: 10, padding: '3px 6px', borderRadius: 6, border: '1px solid #334155', background: '#0f172a',
  color: '#cbd5e1', cursor: 'pointer',
};

export default function GridMenu() {
  const store = useDesignerStore();
  const position = useDesigner((s) => s.gridMenuPosition);
  const showGrid = useDesigner((s) => s.showGrid);
  const snapToGrid = useDesigner((s) => s.snapToGrid);
  const gridSize = useDesigner((s) => s.gridSize);
  const gridStyle = useDesigner((s) => s.gridStyle);
  const gridColor = useDesigner((s) => s.gridColor);
  const { tools } = store;
  const close = () => store.view.closeMenu('grid');
  const onOff = (on, color) => (
    <span style={{ color: on ? color : '#64748b', fontWeight: 800 }}>{on ? 'ON' : 'OFF'}</span>
  );

  return (
    <>
      <PopupBackdrop zIndex={9999} onClose={close} />
      <div
        className="grid-context-menu"
        style={{
          position: 'fixed', left: position.x, top: position.y, zIndex: 10000, background: '#1e293b',
          border: '1px solid rgba(255,255,255,0.15)', borderRadius: 12, padding: 12, minWidth: 230,
          display: 'flex', flexDirection: 'column', gap: 10, color: '#fff',
        }}
        onClick={(e) => e.stopPropagation()}
        onContextMenu={(e) => e.preventDefault()}
      >
        <div style={{ display: 'flex', alignItems: 'center', gap: 6, color: '#3b82f6', fontWeight: 800, fontSize: 12 }}>
          <Grid3x3 size={14} />
          <span style={{ flex: 1 }}>Grid Tool &amp; Alignment</span>
          <button type="button" className="tool-icon-btn" title="Close" onClick={close}><X size={14} /></button>
        </div>
        <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
          <span style={label}>Show Grid Lines</span>
          <button type="button" style={small} onClick={tools.toggleGrid}>{onOff(showGrid, '#3b82f6')}</button>
        </div>
        <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
          <span style={label}>Snap to Grid</span>
          <button type="button" style={small} onClick={tools.toggleSnap}>{onOff(snapToGrid, '#10b981')}</button>
        </div>
        <div>
          <div style={label}>
            {'Grid Cell Size '}
            <span style={{ color: '#fff' }}>{`${gridSize}px`}</span>
          </div>
          <input
            type="range"
            min={5}
            max={50}
            step={5}
            value={gridSize}
            aria-label="Grid Cell Size"
            style={{ width: '100%' }}
            onChange={(e) => tools.setGridSize(Number(e.target.value))}
          />
          <div style={{ display: 'flex', gap: 4 }}>
            {GRID_SIZES.map((size) => (
              <button
                key={size}
                type="button"
                style={{ ...small, border: gridSize === size ? '1px solid #3b82f6' : small.border }}
                onClick={() => tools.setGridSize(size)}
              >
                {`${size}px`}
              </button>
            ))}
          </div>
        </div>
        <div>
          <div style={label}>Grid Style</div>
          <div style={{ display: 'flex', gap: 4 }}>
            {STYLES.map(([value, text]) => (
              <button
                key={value}
                type="button"
                style={{ ...small, background: gridStyle === value ? '#3b82f6' : small.background }}
                onClick={() => tools.setGridStyle(value)}
              >
                {text}
              </button>
            ))}
          </div>
        </div>
        <div>
          <div style={label}>Grid Color</div>
          <div style={{ display: 'flex', gap: 4 }}>
            {GRID_COLORS.map(({ name, value }) => (
              <button
                key={name}
                type="button"
                style={{
                  ...small, background: value, border: gridColor === value ? '2px solid #3b82f6' : small.border,
                }}
                onClick={() => tools.setGridColor(value)}
              >
                {name}
              </button>
            ))}
          </div>
        </div>
      </div>
    </>
  );
}
