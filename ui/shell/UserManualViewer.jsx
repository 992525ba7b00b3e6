// The in-page user manual: a compact, printable guide with the export of the full manual file.
import { useRef } from 'react';
import { BookOpen, ExternalLink, X } from 'lucide-react';
import { exportManualFile } from './exportManualFile.js';
import { MAKER_SUPPORT_EMAIL, MAKER_WEBSITE } from './makerContact.js';

const STEPS = [
  {
    title: 'Excel / CSV Data & Photos Import',
    text: (
      <>
        Go to <b>Data Import</b> tab. Click <i>&quot;Upload Excel File&quot;</i> to map student/employee records. Next,
        click <i>&quot;Import Photos Folder&quot;</i> to link images automatically.
      </>
    ),
  },
  {
    title: 'Card Designer Customization',
    text: (
      <>
        Go to <b>Card Designer</b> tab. Choose Portrait or Landscape orientation. Use drag &amp; drop to edit Text, QR
        Codes, Barcodes, Logos, and Shapes.
      </>
    ),
  },
  {
    title: 'Bulk Generation & Printing',
    text: (
      <>
        Go to <b>Print Center</b>. Select sheet format (CR80 Single PVC Card, A4 10-in-1, A4 8-in-1 layout). Click{' '}
        <i>&quot;Generate Cards&quot;</i> and press <i>&quot;Print Now&quot;</i> or Save as PDF.
      </>
    ),
  },
];

// While the viewer is open, printing the page prints only the manual's blocks.
const PRINT_STYLE = `
@media print {
  @page { size: A4 portrait; margin: 12mm; }
  .sidebar, .sidebar-wrapper, .sidebar-overlay, .app-main-wrapper, .header-bar, .main-content { display: none !important; }
  html, body { background: #ffffff !important; color: #000000 !important; }
  #user-manual-modal-overlay { position: static !important; display: block !important; background: #ffffff !important;
    backdrop-filter: none !important; padding: 0 !important; inset: auto !important; }
  #user-manual-modal-box { border: none !important; box-shadow: none !important; max-width: none !important; width: auto !important;
    max-height: none !important; height: auto !important; overflow: visible !important; background: #ffffff !important; color: #000000 !important; }
  .no-print { display: none !important; }
  .manual-printable-body { overflow: visible !important; padding: 0 !important; color: #1e293b !important; }
  .manual-block { background: #ffffff !important; border: 1px solid #cbd5e1 !important; margin-bottom: 20px !important;
    color: #0f172a !important; break-inside: avoid; page-break-inside: avoid; }
  .manual-block * { break-inside: avoid; page-break-inside: avoid; }
  .manual-block h3, .manual-block b, .manual-block strong, .manual-step-title, .manual-tile-value { color: #0f172a !important; }
}`;

export default function UserManualViewer({ isOpen, onClose }) {
  const bodyRef = useRef(null);
  if (!isOpen) return null;
  return (
    <div id="user-manual-modal-overlay" role="dialog" aria-modal="true" aria-label="User Manual">
      <style>{PRINT_STYLE}</style>
      <div id="user-manual-modal-box">
        <div className="manual-head no-print">
          <div className="manual-head-tile">
            <BookOpen size={22} color="#00e699" />
          </div>
          <div className="manual-head-titles">
            <div className="manual-title">
              PLIX CARDWRIGHT <span>USER MANUAL</span>
            </div>
            <div className="manual-subtitle">Official Software v1.0.2 User Operating Guide &amp; Printable PDF Manual</div>
          </div>
          <button
            type="button"
            className="manual-export-btn"
            onClick={() => exportManualFile(() => bodyRef.current?.outerHTML ?? '')}
          >
            <ExternalLink size={14} />
            🌐 Open External File
          </button>
          <button type="button" className="round-close-btn" aria-label="Close" onClick={onClose}>
            <X size={18} />
          </button>
        </div>
        <div className="manual-printable-body" ref={bodyRef}>
          <section className="manual-block">
            <h3 style={{ color: '#60a5fa' }}>⚡ 1. Software Overview &amp; Capabilities</h3>
            <p>
              <b>PLIX CARDWRIGHT</b> is an advanced, high-performance desktop application designed for fast, professional
              ID card creation, batch data processing, and multi-layout printing. Built for educational institutions,
              corporate organizations, security agencies, and bulk printing service providers.
            </p>
          </section>
          <section className="manual-block">
            <h3 style={{ color: '#00e699' }}>💻 2. System Requirements</h3>
            <div className="manual-tiles">
              <div className="manual-tile">
                <div className="manual-tile-label">Operating System</div>
                <div className="manual-tile-value">Windows 10 / 11 (32 &amp; 64 bit)</div>
              </div>
              <div className="manual-tile">
                <div className="manual-tile-label">RAM &amp; Processor</div>
                <div className="manual-tile-value">4 GB RAM | Intel Core i3 / Ryzen 3</div>
              </div>
            </div>
          </section>
          <section className="manual-block">
            <h3 style={{ color: '#facc15' }}>📋 3. Step-by-Step Operating Instructions</h3>
            {STEPS.map((step, index) => (
              <div key={step.title} className="manual-step">
                <div className="manual-step-number">{index + 1}</div>
                <div>
                  <div className="manual-step-title">{step.title}</div>
                  <div className="manual-step-text">{step.text}</div>
                </div>
              </div>
            ))}
          </section>
        </div>
        <div className="manual-foot no-print">
          Official Website: <b>{MAKER_WEBSITE}</b> | Email: {MAKER_SUPPORT_EMAIL}
        </div>
      </div>
    </div>
  );
}
