// The eraser's menu beside its toolbox item (right-click): brush size, shape
// and erase mode.
import { useDesigner, useDesignerStore } from '../../state/designerContext.js';
import PopupBackdrop from '../../toolbar/PopupBackdrop.jsx';
import { ERASER_MAX_SIZE, ERASER_MIN_SIZE, clampEraserSize } from './eraserSettings.js';

const label = { fontSize: 10, color: '#94a3b8', textTransform: 'uppercase', fontWeight: 700 };
const item = (active) => ({
  display: 'flex', alignItems: 'center', gap: 8, width: '100%', textAlign: 'left', fontSize: 12, padding: '6px 8px',
  borderRadius: 6, cursor: 'pointer', border: '1px solid #334155', background: active ? 'rgba(239, 68, 68, 0.2)' : '#0f172a', color: '#e2e8f0',
});
const badge = { fontSize: 9, fontWeight: 800, padding: '1px 5px', borderRadius: 4, background: '#ef4444', color: '#fff' };

export default function EraserMenu() {
  const store = useDesignerStore();
  const position = useDesigner((s) => s.eraserMenuPosition);
  const size = useDesigner((s) => s.eraserSize);
  const shape = useDesigner((s) => s.eraserShape);
  const mode = useDesigner((s) => s.eraseMode);
  const close = () => store.view.closeMenu('eraser');
  const chooseShape = (eraserShape) => {
    store.setState({ eraserShape });
    store.tools.setTool('erase');
    close();
  };
  const chooseMode = (eraseMode) => {
    store.setState({ eraseMode });
    close();
  };
  return (
    <>
      <PopupBackdrop zIndex={9999} onClose={close} />
      <div
        className="eraser-context-menu"
        style={{
          position: 'fixed', left: position.x, top: position.y, zIndex: 10000, background: '#1e293b',
          border: '1px solid rgba(255,255,255,0.15)', borderRadius: 12, padding: 12, minWidth: 220,
          display: 'flex', flexDirection: 'column', gap: 8, color: '#fff',
        }}
        onClick={(e) => e.stopPropagation()}
        onContextMenu={(e) => e.preventDefault()}
      >
        <div style={label}>{`Brush Size (${size}px)`}</div>
        <input type="range" aria-label="Brush Size" min={ERASER_MIN_SIZE} max={ERASER_MAX_SIZE} value={size}
          onChange={(e) => store.setState({ eraserSize: clampEraserSize(e.target.value) })} />
        <div style={label}>Eraser Shape</div>
        <button type="button" style={item(shape === 'rect')} onClick={() => chooseShape('rect')}>Rectangle Box</button>
        <button type="button" style={item(shape === 'circle')} onClick={() => chooseShape('circle')}>Round Circle</button>
        <div style={label}>Erase Mode</div>
        <button type="button" style={item(mode === 'inner')} onClick={() => chooseMode('inner')}>
          <span style={badge}>IN</span>Erase Inside (Normal)
        </button>
        <button type="button" style={item(mode === 'outer')} onClick={() => chooseMode('outer')}>
          <span style={badge}>OUT</span>Erase Outside (Crop)
        </button>
      </div>
    </>
  );
}
