// The settings page: the system summary, the update check, the manual and the terms.
import { useState } from 'react';
import TermsModal from './TermsModal.jsx';

export default function SettingsPage({ version = '1.0.0', onCheckUpdate, onOpenManual }) {
  const [isTermsOpen, setIsTermsOpen] = useState(false);
  return (
    <div className="settings-page">
      <section className="glass-card settings-summary">
        <h2>System Summary</h2>
        <div className="settings-lines">
          <div>
            Software: <strong>PLIX CARDWRIGHT</strong>
          </div>
          <div>
            Version: <strong>v{version}</strong>
          </div>
        </div>
        <button type="button" className="settings-btn settings-btn-update" onClick={() => onCheckUpdate?.()}>
          🔄 Check for Software Updates
        </button>
        <button type="button" className="settings-btn settings-btn-manual" onClick={() => onOpenManual?.()}>
          📖 Open Printable User Manual
        </button>
        <button type="button" className="settings-btn settings-btn-terms" onClick={() => setIsTermsOpen(true)}>
          📜 Terms & Conditions (EULA)
        </button>
      </section>
      <TermsModal isOpen={isTermsOpen} onClose={() => setIsTermsOpen(false)} />
    </div>
  );
}
