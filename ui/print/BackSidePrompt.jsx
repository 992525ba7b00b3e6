// Between the fronts and the backs of a manual duplex print: asks the user to turn the printed
// stack over and put it back into the printer.
import { Printer } from 'lucide-react';

const tick = <span style={{ color: '#10b981', fontWeight: 800, marginRight: 6 }}>✓</span>;

export default function BackSidePrompt({ open, pageCount, onCancel, onContinue }) {
  if (!open) return null;
  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-labelledby="back-side-prompt-title"
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 100000,
        background: 'rgba(5, 10, 18, 0.88)',
        backdropFilter: 'blur(8px)',
        WebkitBackdropFilter: 'blur(8px)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      <div
        style={{
          width: '100%',
          maxWidth: 500,
          boxSizing: 'border-box',
          background: '#0d1520',
          border: '1px solid #1e2e44',
          borderRadius: 20,
          padding: 28,
          textAlign: 'center',
        }}
      >
        <div style={{ width: 56, height: 56, margin: '0 auto 16px', borderRadius: 16, display: 'flex', alignItems: 'center', justifyContent: 'center', fontSize: 28, background: 'rgba(0, 230, 153, 0.12)' }}>
          🔄
        </div>
        <h2 id="back-side-prompt-title" style={{ color: '#ffffff', fontSize: 20, fontWeight: 800, margin: '0 0 10px' }}>
          Front Side Printed Successfully!
        </h2>
        <p style={{ color: '#94a3b8', fontSize: 13, lineHeight: 1.6, margin: '0 0 16px' }}>
          Step 1 of 2 Complete (<b>{pageCount}</b> sheet{pageCount > 1 ? 's' : ''} printed).
          <br />
          Please <b>flip the printed sheet(s) horizontally</b> and place them back into the printer input tray to print the Back sides.
        </p>
        <div style={{ textAlign: 'left', color: '#94a3b8', fontSize: 13, lineHeight: 1.6, background: 'rgba(255, 255, 255, 0.03)', border: '1px solid #1e2e44', borderRadius: 12, padding: '12px 14px', marginBottom: 20 }}>
          <div>{tick}<b>Batch Flip:</b>{` If printing multiple sheets (${pageCount} sheets), flip all sheets together in the same order.`}</div>
          <div>{tick}<b>Auto Mirrored:</b> Back side columns are already auto-aligned so Card #1 Back prints precisely behind Card #1 Front!</div>
        </div>
        <div style={{ display: 'flex', gap: 10 }}>
          <button
            type="button"
            onClick={onCancel}
            style={{ flex: 1, padding: '12px 10px', borderRadius: 10, border: '1px solid rgba(255, 255, 255, 0.1)', background: 'rgba(255, 255, 255, 0.06)', color: '#e2e8f0', fontWeight: 600, cursor: 'pointer' }}
          >
            Cancel Back Print
          </button>
          <button
            type="button"
            onClick={onContinue}
            style={{ flex: 2, padding: '12px 10px', borderRadius: 10, border: 'none', background: 'linear-gradient(135deg, #00e699, #059669)', color: '#041f15', fontWeight: 800, cursor: 'pointer', display: 'flex', alignItems: 'center', justifyContent: 'center', gap: 8 }}
          >
            <Printer size={16} />
            {`Continue: Print Back Side (${pageCount} Sheets)`}
          </button>
        </div>
      </div>
    </div>
  );
}
