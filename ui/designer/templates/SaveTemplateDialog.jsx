// The "Save Template" dialog: names and saves the design, leads to the PNG
// export and offers the JSON download. The typed name survives closing the
// dialog and is emptied only by a successful save.
import { useEffect, useMemo, useRef } from 'react';
import { Sparkles } from 'lucide-react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import { downloadTemplateJson, saveTemplate } from './templateStorage.js';
import { readStoredTemplates } from '../../shell/storedTemplateList.js';

export const REFOCUS_DELAY_MS = 150;

/** True when the trimmed text is not empty and is exactly the name of a stored template. */
export function nameAlreadyStored(text) {
  const name = String(text ?? '').trim();
  if (name === '') return false;
  try {
    return readStoredTemplates().some((entry) => entry && entry.name === name);
  } catch {
    return false;
  }
}

const wideButton = {
  width: '100%', padding: 12, borderRadius: 10, border: '1px solid #334155', background: '#0f172a', color: '#e2e8f0',
  cursor: 'pointer', display: 'flex', alignItems: 'center', justifyContent: 'center', gap: 6, fontWeight: 600, marginTop: 10,
};

export default function SaveTemplateDialog() {
  const store = useDesignerStore();
  const open = useDesigner((s) => s.saveModalOpen);
  const text = useDesigner((s) => s.templateNameInput);
  const input = useRef(null);
  const exists = useMemo(() => (open ? nameAlreadyStored(text) : false), [open, text]);

  useEffect(() => {
    if (!open) return undefined;
    input.current?.focus();
    const timer = setTimeout(() => input.current?.focus(), REFOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open]);

  if (!open) return null;
  const close = () => store.setState({ saveModalOpen: false });
  const trimmed = text.trim();

  return (
    <div className="modal-overlay save-template-overlay" onMouseDown={(e) => { if (e.target === e.currentTarget) close(); }}>
      <div className="modal-card save-template-dialog" style={{ width: 400, position: 'relative', zIndex: 100000 }}>
        <h3>Save Template</h3>
        <input
          ref={input}
          id="save-template-input"
          type="text"
          placeholder="Template Name"
          value={text}
          onChange={(e) => store.setState({ templateNameInput: e.target.value })}
          onKeyDown={(e) => {
            // The designer's shortcuts never see what is typed here.
            e.stopPropagation();
            if (e.key === 'Enter') saveTemplate(store);
            else if (e.key === 'Escape') close();
          }}
          style={{
            width: '100%', padding: 10, borderRadius: 8, border: '1px solid #334155', background: '#0f172a',
            color: '#fff', boxSizing: 'border-box',
          }}
        />
        {exists && (
          <div className="template-exists-warning" style={{
            marginTop: 10, padding: '8px 12px', borderRadius: 8, background: 'rgba(245, 158, 11, 0.15)',
            border: '1px solid #f59e0b', color: '#fbbf24', fontSize: 12,
          }}>
            <span>⚠️</span>
            {' '}
            {`"${trimmed}" already exists — Save karoge to `}
            <b>replace</b>
            {' ho jayega'}
          </div>
        )}
        <div style={{ display: 'flex', gap: 10, marginTop: 15 }}>
          <button
            type="button"
            className="save-template-main"
            onClick={() => saveTemplate(store)}
            style={{
              flex: 1, padding: 10, borderRadius: 8, border: 'none', color: '#fff', fontWeight: 700, cursor: 'pointer',
              background: exists ? 'linear-gradient(135deg, #f59e0b, #d97706)' : '#3b82f6',
            }}
          >
            {exists ? '🔄 Replace & Save' : '💾 Save Template'}
          </button>
          <button type="button" onClick={close} style={{
            flex: 1, padding: 10, borderRadius: 8, border: '1px solid #334155', background: 'transparent', color: '#cbd5e1',
            cursor: 'pointer',
          }}>
            Cancel
          </button>
        </div>
        <button
          type="button"
          className="open-png-export"
          style={wideButton}
          onClick={() => store.setState({ saveModalOpen: false, pngExportOpen: true })}
        >
          <Sparkles size={16} />
          {' 🖼️ Save / Export High-Res PNG Image (300/600 DPI)'}
        </button>
        <button type="button" className="download-template-json" style={wideButton} onClick={() => downloadTemplateJson(store)}>
          <span>📥</span>
          {' Download JSON File (for Website Upload)'}
        </button>
      </div>
    </div>
  );
}
