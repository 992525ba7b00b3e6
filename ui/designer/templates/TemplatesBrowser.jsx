// The templates browser: the website's templates, the templates saved on this
// machine (`localTemplates`, as the last finished scan left them) and the
// store's default templates, each loadable; saved ones can be deleted.
import { useRef } from 'react';
import { X } from 'lucide-react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import {
  deleteBrowserTemplate, importTemplateFile, loadTemplateIntoDesigner,
} from './templateStorage.js';
import { DEFAULT_SERVER_BASE, readSetting, SERVER_BASE_KEY } from '../../shell/serverSettings.js';

export const browserSyncedMessage = (count) => `☁️ Synced ${count} server templates!`;

const rowButton = (color) => ({
  padding: '6px 12px', borderRadius: 6, border: 'none', background: color, color: '#fff', cursor: 'pointer', fontSize: 12,
});
const headingStyle = (color) => ({
  color, fontSize: 12, fontWeight: 700, textTransform: 'uppercase', letterSpacing: 0.5, margin: '0 0 10px',
});
const emptyStyle = { color: '#64748b', fontSize: 13, margin: 0 };

function displayName(template) {
  return typeof template?.name === 'string' ? template.name : String(template?.name ?? '');
}

function ServerSection({ list, onLoad }) {
  const base = readSetting(SERVER_BASE_KEY) ?? DEFAULT_SERVER_BASE;
  return (
    <section className="templates-section server-templates">
      <h4 style={headingStyle('#60a5fa')}>
        <span>☁️</span>
        {' Server Templates (Synced from Website)'}
      </h4>
      {list.length === 0 ? (
        <>
          <p style={emptyStyle}>No server templates loaded yet.</p>
          <p className="server-templates-hint" style={{ ...emptyStyle, fontSize: 11, marginTop: 6 }}>
            {'Make sure your PHP scripts are uploaded to '}
            <code>{`${base}/templates/`}</code>
            {" and click '☁️ Sync Templates' above."}
          </p>
        </>
      ) : list.map((template, i) => (
        <div className="template-list-item" key={`${displayName(template)}-${i}`}>
          <span style={{ color: '#e2e8f0' }}>
            {`☁️ ${displayName(template)} (${template?.category || 'Server'})`}
          </span>
          <button type="button" style={rowButton('#3b82f6')} onClick={() => onLoad(template)}>Load</button>
        </div>
      ))}
    </section>
  );
}

export default function TemplatesBrowser() {
  const store = useDesignerStore();
  const open = useDesigner((s) => s.templatesBrowserOpen);
  const localTemplates = useDesigner((s) => s.localTemplates);
  const chooser = useRef(null);
  if (!open) return null;
  const { serverTemplates = [], defaultTemplates = [], syncServerTemplates } = store.props;
  const close = () => store.setState({ templatesBrowserOpen: false });
  const load = (template) => loadTemplateIntoDesigner(store, template);
  const sync = async () => {
    if (typeof syncServerTemplates !== 'function') return;
    const list = await syncServerTemplates();
    window.alert(browserSyncedMessage(Array.isArray(list) ? list.length : 0));
  };

  return (
    <div className="modal-overlay templates-browser-overlay" onMouseDown={(e) => { if (e.target === e.currentTarget) close(); }}>
      <div className="modal-card templates-browser" style={{ width: '90%', maxWidth: 600 }}>
        <div style={{ display: 'flex', alignItems: 'center', gap: 8, marginBottom: 15 }}>
          <h3 style={{ margin: 0, flex: 1 }}>Templates</h3>
          <input
            ref={chooser}
            type="file"
            accept=".json,.plixdesign"
            style={{ display: 'none' }}
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = '';
              if (file) importTemplateFile(store, file);
            }}
          />
          <button type="button" style={rowButton('#10b981')} onClick={() => chooser.current?.click()}>Import from File</button>
          <button type="button" style={rowButton('#3b82f6')} onClick={sync}>☁️ Sync Templates</button>
          <button type="button" title="Close" className="templates-browser-close" onClick={close}
            style={{ background: 'transparent', border: 'none', color: '#94a3b8', cursor: 'pointer' }}>
            <X size={18} />
          </button>
        </div>
        <div style={{ display: 'flex', flexDirection: 'column', gap: 20, maxHeight: 400, overflowY: 'auto' }}>
          <ServerSection list={serverTemplates} onLoad={load} />
          <section className="templates-section local-templates">
            <h4 style={headingStyle('#10b981')}>My Local Saved Templates</h4>
            {localTemplates.length === 0 ? <p style={emptyStyle}>No local templates saved yet.</p>
              : localTemplates.map((template, i) => (
                <div className="template-list-item" key={`${template?.fileName ?? ''}-${i}`}>
                  <span style={{ color: '#e2e8f0' }}>{displayName(template)}</span>
                  <span style={{ display: 'flex', gap: 6 }}>
                    <button type="button" style={rowButton('#10b981')} onClick={() => load(template)}>Load</button>
                    <button
                      type="button"
                      style={{ ...rowButton('transparent'), color: '#ef4444', border: '1px solid #ef4444' }}
                      onClick={() => deleteBrowserTemplate(store, template?.fileName, template?.name)}
                    >
                      Delete
                    </button>
                  </span>
                </div>
              ))}
          </section>
          {defaultTemplates.length > 0 && (
            <section className="templates-section default-templates">
              <h4 style={headingStyle('#a855f7')}>Default Local Templates</h4>
              {defaultTemplates.map((template, i) => (
                <div className="template-list-item" key={`${displayName(template)}-${i}`}>
                  <span style={{ color: '#e2e8f0' }}>{displayName(template)}</span>
                  <button type="button" style={rowButton('#a855f7')} onClick={() => load(template)}>Load</button>
                </div>
              ))}
            </section>
          )}
        </div>
      </div>
    </div>
  );
}
