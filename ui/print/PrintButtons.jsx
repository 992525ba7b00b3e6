// The two print buttons of the preview toolbar. With nothing prepared to print both are off, so
// no blank sheet goes to the printer.
import { Printer } from 'lucide-react';
import { singleSidePrinted } from './usePrintFlow.js';

export function SingleSidePrintButton({ viewMode, previewSide, recordCount, onPrint }) {
  const side = singleSidePrinted(viewMode, previewSide);
  return (
    <button
      type="button"
      className="action-btn-print"
      title="Prints only the front side (single sided)"
      disabled={!recordCount}
      onClick={() => onPrint(side)}
      style={{ background: 'linear-gradient(135deg, #3b82f6 0%, #2563eb 100%)' }}
    >
      <Printer size={16} />
      {`📄 Single Side (${side === 'back' ? 'Back' : 'Front'})`}
    </button>
  );
}

export function BothSidesPrintButton({ pageCount, recordCount, onPrint }) {
  return (
    <button
      type="button"
      className="action-btn-print"
      title="Prints Front first, then prompts to flip paper and prints Back automatically mirrored"
      disabled={!recordCount}
      onClick={onPrint}
      style={{ background: 'linear-gradient(135deg, #10b981 0%, #059669 100%)' }}
    >
      <Printer size={16} />
      {`🔄 Both Sides (${pageCount} Sh.)`}
    </button>
  );
}
