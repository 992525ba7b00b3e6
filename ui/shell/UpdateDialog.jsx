// The update dialog, drawn by the root while an offer is held: direct installation, the browser
// download when that fails, or "Later". Neither a click on the overlay nor a key closes it.
import { motion } from 'framer-motion';
import { updateDialogState } from './updateDialogState.js';

const overlayStyle = {
  position: 'fixed',
  inset: 0,
  background: 'rgba(0, 0, 0, 0.6)',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  padding: 20,
  zIndex: 10000,
};
const panelStyle = {
  width: '100%',
  maxWidth: 450,
  background: '#1e293b',
  border: '1px solid #334155',
  borderRadius: 16,
  padding: 30,
  color: '#f8fafc',
  textAlign: 'center',
};
const buttonStyle = {
  flex: 1,
  padding: '12px 16px',
  border: 'none',
  borderRadius: 10,
  color: '#ffffff',
  fontWeight: 700,
  cursor: 'pointer',
};

export default function UpdateDialog({ updateInfo, version, updateProgress, updateDone, updateError, onInstall, onDownload, onLater }) {
  const view = updateDialogState({ updateProgress, updateDone, updateError });
  const notes = updateInfo?.releaseNotes;
  const progressDone = view.state === 'answered';
  return (
    <div className="update-overlay" role="dialog" aria-modal="true" aria-labelledby="update-dialog-title" style={overlayStyle}>
      <motion.div
        className="update-panel"
        style={panelStyle}
        initial={{ opacity: 0, y: 20 }}
        animate={{ opacity: 1, y: 0 }}
      >
        <h2 id="update-dialog-title" style={{ color: '#3b82f6', fontSize: 20, fontWeight: 800, marginBottom: 12 }}>
          🚀 New Update Available!
        </h2>
        <p style={{ marginBottom: 16 }}>
          A new version of PLIX CARDWRIGHT <strong>(v{updateInfo?.latestVersion})</strong> is ready. You are currently on v
          {version}.
        </p>
        {typeof notes === 'string' && notes !== '' && (
          <div
            className="update-notes"
            style={{ textAlign: 'left', background: '#0f172a', borderRadius: 8, padding: 12, marginBottom: 16 }}
          >
            <div style={{ fontWeight: 700, marginBottom: 6 }}>What&apos;s New:</div>
            <div style={{ maxHeight: 120, overflowY: 'auto', whiteSpace: 'pre-wrap', fontSize: 13 }}>{notes}</div>
          </div>
        )}
        {view.progressLabel && (
          <div className="update-progress" style={{ marginBottom: 16 }}>
            <div style={{ display: 'flex', justifyContent: 'space-between', fontSize: 13, marginBottom: 6 }}>
              <span style={{ color: progressDone ? '#10b981' : '#3b82f6' }}>{view.progressLabel}</span>
              <span>{updateProgress}%</span>
            </div>
            <div style={{ height: 8, background: '#334155', borderRadius: 4, overflow: 'hidden' }}>
              <div
                role="progressbar"
                aria-valuenow={updateProgress}
                aria-valuemin={0}
                aria-valuemax={100}
                style={{
                  height: '100%',
                  width: `${updateProgress}%`,
                  transition: 'width 0.3s',
                  background: progressDone
                    ? 'linear-gradient(90deg, #10b981, #059669)'
                    : 'linear-gradient(90deg, #3b82f6, #8b5cf6)',
                }}
              />
            </div>
          </div>
        )}
        {view.showError && (
          <div className="update-error" style={{ marginBottom: 16 }}>
            <div style={{ color: '#ef4444', background: '#451a1a', borderRadius: 8, padding: 12, fontSize: 13, marginBottom: 10 }}>
              ⚠️ {updateError}
            </div>
            <button type="button" className="btn-primary" style={{ width: '100%', justifyContent: 'center' }} onClick={onDownload}>
              🌐 Download Directly from Browser (.exe)
            </button>
          </div>
        )}
        <div style={{ display: 'flex', gap: 12 }}>
          <button
            type="button"
            onClick={onInstall}
            disabled={!view.mainEnabled}
            style={{
              ...buttonStyle,
              background: view.mainEnabled ? 'linear-gradient(135deg, #10b981, #059669)' : '#475569',
              opacity: view.mainEnabled ? 1 : 0.7,
              cursor: view.mainEnabled ? 'pointer' : 'not-allowed',
            }}
          >
            {view.mainLabel}
          </button>
          <button type="button" onClick={onLater} style={{ ...buttonStyle, background: '#334155' }}>
            Later
          </button>
        </div>
      </motion.div>
    </div>
  );
}
