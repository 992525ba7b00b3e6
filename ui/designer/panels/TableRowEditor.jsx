// The editor of one table row: label and value fields that write live while
// typing and commit on leaving, and Up, Down and Delete. Its key, focus, mouse
// and click events stop here, so the designer's shortcuts never see them.
import { useState } from 'react';
import { Trash2 } from 'lucide-react';

const stop = (event) => event.stopPropagation();
const fieldEvents = {
  onKeyDown: stop, onKeyUp: stop, onFocus: stop, onMouseDown: stop, onClick: stop,
};
const inputStyle = {
  flex: 1, minWidth: 0, background: '#1e293b', color: '#e2e8f0', border: '1px solid #334155', borderRadius: 4,
  padding: '3px 5px', fontSize: 11,
};
const smallButton = (disabled) => ({
  fontSize: 10, padding: '2px 6px', borderRadius: 4, border: '1px solid #334155', background: '#1e293b',
  color: '#cbd5e1', cursor: disabled ? 'not-allowed' : 'pointer', opacity: disabled ? 0.4 : 1,
});

export default function TableRowEditor({ row, idx, totalRows, onUpdate, onMoveUp, onMoveDown, onDelete }) {
  const [label, setLabel] = useState(row.label ?? '');
  const [value, setValue] = useState(row.value ?? '');
  const [seen, setSeen] = useState({ label: row.label, value: row.value });
  // An undo or another change of the row replaces the copies being typed in.
  if (seen.label !== row.label || seen.value !== row.value) {
    setSeen({ label: row.label, value: row.value });
    setLabel(row.label ?? '');
    setValue(row.value ?? '');
  }
  const field = (name, text, setText, placeholder) => (
    <input
      className="studio-input"
      data-row-field={name}
      placeholder={placeholder}
      value={text}
      style={inputStyle}
      {...fieldEvents}
      onChange={(e) => {
        setText(e.target.value);
        onUpdate(name, e.target.value, false);
      }}
      onBlur={() => onUpdate(name, text, true)}
    />
  );
  const button = (onClickAction) => (event) => {
    event.stopPropagation();
    onClickAction();
  };
  return (
    <div className="table-row-editor" style={{ background: '#0f172a', borderRadius: 6, padding: 6, marginBottom: 6 }}>
      <div style={{ display: 'flex', gap: 4, marginBottom: 4 }}>
        {field('label', label, setLabel, 'Label (e.g. Name)')}
        {field('value', value, setValue, 'Value (e.g. {Name})')}
      </div>
      <div style={{ display: 'flex', alignItems: 'center', gap: 4 }}>
        <button type="button" disabled={idx === 0} style={smallButton(idx === 0)} onClick={button(onMoveUp)}>Up</button>
        <button type="button" disabled={idx === totalRows - 1} style={smallButton(idx === totalRows - 1)} onClick={button(onMoveDown)}>Down</button>
        <button
          type="button"
          title="Delete Row"
          onClick={button(onDelete)}
          style={{ ...smallButton(false), marginLeft: 'auto', color: '#ef4444', display: 'flex', alignItems: 'center' }}
        >
          <Trash2 size={11} />
          {' Delete'}
        </button>
      </div>
    </div>
  );
}
