// The PNG export dialog: resolution and side, then `exportCardPng`. The choices
// stay while the designer is mounted; closing the dialog does not stop an
// export that is running.
import { RefreshCw, Sparkles, X } from 'lucide-react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import {
  exportBusyLabel, exportCardPng, PNG_EXPORT_SCALES, pngExportSideOptions,
} from './pngExport.js';

const label = { color: '#cbd5e1', fontSize: 13, fontWeight: 600, margin: '15px 0 8px', display: 'block' };

export default function PngExportDialog() {
  const store = useDesignerStore();
  const open = useDesigner((s) => s.pngExportOpen);
  const scale = useDesigner((s) => s.pngExportScale);
  const side = useDesigner((s) => s.pngExportSide);
  const busy = useDesigner((s) => s.pngExporting);
  const currentSide = useDesigner((s) => s.currentSide);
  if (!open) return null;
  const close = () => store.setState({ pngExportOpen: false });

  return (
    <div className="modal-overlay png-export-overlay" onMouseDown={(e) => { if (e.target === e.currentTarget) close(); }}>
      <div className="modal-card png-export-dialog" style={{ width: 440 }}>
        <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
          <Sparkles size={18} color="#f59e0b" />
          <h3 style={{ margin: 0, flex: 1 }}>Save High-Quality PNG File</h3>
          <button type="button" title="Close" className="png-export-close" onClick={close}
            style={{ background: 'transparent', border: 'none', color: '#94a3b8', cursor: 'pointer' }}>
            <X size={18} />
          </button>
        </div>
        <span style={label}>Image Resolution (DPI):</span>
        {PNG_EXPORT_SCALES.map((option) => {
          const chosen = option.scale === scale;
          return (
            <div
              key={option.scale}
              role="radio"
              aria-checked={chosen}
              tabIndex={0}
              className={`png-scale-option${chosen ? ' active' : ''}`}
              onClick={() => store.setState({ pngExportScale: option.scale })}
              onKeyDown={(e) => { if (e.key === 'Enter' || e.key === ' ') store.setState({ pngExportScale: option.scale }); }}
              style={{
                display: 'flex', alignItems: 'center', gap: 10, padding: '10px 12px', marginBottom: 6, borderRadius: 10,
                cursor: 'pointer', border: `1px solid ${chosen ? '#3b82f6' : '#334155'}`,
                background: chosen ? 'rgba(59, 130, 246, 0.15)' : '#0f172a',
              }}
            >
              <input type="radio" readOnly checked={chosen} tabIndex={-1} />
              <span>
                <span style={{ display: 'block', color: '#fff', fontSize: 13, fontWeight: 600 }}>{option.label}</span>
                <span style={{ display: 'block', color: '#94a3b8', fontSize: 11 }}>{option.description}</span>
              </span>
            </div>
          );
        })}
        <span style={label}>Select Card Side:</span>
        <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 6 }}>
          {pngExportSideOptions(currentSide).map((option) => (
            <button
              key={option.side}
              type="button"
              className={`png-side-option${option.side === side ? ' active' : ''}`}
              onClick={() => store.setState({ pngExportSide: option.side })}
              style={{
                padding: 8, borderRadius: 8, cursor: 'pointer', color: '#fff', fontSize: 12,
                border: `1px solid ${option.side === side ? '#3b82f6' : '#334155'}`,
                background: option.side === side ? 'rgba(59, 130, 246, 0.25)' : '#0f172a',
              }}
            >
              {option.label}
            </button>
          ))}
        </div>
        <div style={{ display: 'flex', gap: 10, marginTop: 20 }}>
          <button type="button" disabled={busy} onClick={close} style={{
            flex: 1, padding: 10, borderRadius: 8, border: '1px solid #334155', background: 'transparent', color: '#cbd5e1',
            cursor: busy ? 'not-allowed' : 'pointer',
          }}>
            Cancel
          </button>
          <button
            type="button"
            className="png-export-start"
            disabled={busy}
            onClick={() => exportCardPng(store, scale, side)}
            style={{
              flex: 2, padding: 10, borderRadius: 8, border: 'none', color: '#fff', fontWeight: 700,
              background: 'linear-gradient(135deg, #3b82f6, #8b5cf6)', cursor: busy ? 'not-allowed' : 'pointer',
              display: 'flex', alignItems: 'center', justifyContent: 'center', gap: 6,
            }}
          >
            {busy ? <RefreshCw size={16} className="png-export-busy-icon" /> : <Sparkles size={16} />}
            {busy ? exportBusyLabel(scale) : ' Save High-Res PNG'}
          </button>
        </div>
      </div>
    </div>
  );
}
