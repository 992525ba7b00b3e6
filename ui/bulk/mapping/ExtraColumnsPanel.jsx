// "⚡ Extra Columns in Excel:": the spreadsheet columns that no card field uses yet, each a
// chip that places it on the card.
import { Plus, Sparkles } from 'lucide-react';
import './FieldMapping.css';

/** Props: `columns` (the chips, see `extraColumnChips`), `onAddAll`, `onAddColumn(column)`. */
export default function ExtraColumnsPanel({ columns, onAddAll, onAddColumn }) {
  if (!Array.isArray(columns) || columns.length === 0) return null;
  return (
    <div className="extra-columns">
      <div className="extra-columns-head">
        <span>⚡ Extra Columns in Excel:</span>
        <button type="button" className="mapping-button" title="Click to automatically add all extra Excel columns onto the card" onClick={onAddAll}>
          <Sparkles size={14} />
          Auto-Add All
        </button>
      </div>
      <div className="extra-columns-chips">
        {columns.map((column) => (
          <button key={column} type="button" className="extra-column-chip" title={`Click to place "${column}" on the card`} onClick={() => onAddColumn(column)}>
            <Plus size={12} />
            {column}
          </button>
        ))}
      </div>
    </div>
  );
}
