// The rows of the generator's field list: each field with its icon, name, side, the custom
// field's own settings, and the spreadsheet column that fills it.
import {
  Barcode, ChevronDown, ChevronUp, Layers, QrCode, Trash2, Type, User,
} from 'lucide-react';
import { elementFieldLabel } from './elementFieldLabel.js';

const ICONS = Object.freeze({
  photo: User, qr: QrCode, barcode: Barcode, table_row: Layers, table: Layers,
});

/** The icon of a field's type, 12 pixels large. */
export function elementFieldIcon(type) {
  const Icon = ICONS[type] ?? Type;
  return <Icon size={12} />;
}

const COLORS = Object.freeze({ mapped: '#22c55e', label: '#38bdf8', open: '#f59e0b' });

function isCustom(field) {
  return typeof field.id === 'string' && field.id.startsWith('custom_');
}

function numberOf(text) {
  const n = Number(text);
  return text === '' || !Number.isFinite(n) ? 0 : n;
}

const inputStyle = {
  backgroundColor: 'rgba(15,23,42,0.6)', color: '#e2e8f0', border: '1px solid #334155', borderRadius: 6, padding: '4px 6px', fontSize: 12,
};

function CustomFieldSettings({ field, update, fonts, defaultFont }) {
  return (
    <div style={{ display: 'flex', flexWrap: 'wrap', gap: 6, alignItems: 'center', marginTop: 6, fontSize: 11 }}>
      <label>
        {'X: '}
        <input type="number" style={{ ...inputStyle, width: 56 }} value={field.x ?? 0} onChange={(e) => update({ x: numberOf(e.target.value) })} />
      </label>
      <label>
        {'Y: '}
        <input type="number" style={{ ...inputStyle, width: 56 }} value={field.y ?? 0} onChange={(e) => update({ y: numberOf(e.target.value) })} />
      </label>
      {field.type === 'text' && (
        <>
          <select title="Font Family" style={inputStyle} value={field.fontFamily ?? ''} onChange={(e) => update({ fontFamily: e.target.value })}>
            <option value="">{`Font: Auto (${defaultFont})`}</option>
            {fonts.map(({ value, label }) => <option key={value} value={value}>{label}</option>)}
          </select>
          <label title="Font Size">
            {'Size: '}
            <input type="number" style={{ ...inputStyle, width: 48 }} value={field.fontSize ?? 14} onChange={(e) => update({ fontSize: numberOf(e.target.value) })} />
          </label>
          <input type="color" title="Font Color" value={field.color || '#000000'} onChange={(e) => update({ color: e.target.value })} />
        </>
      )}
    </div>
  );
}

/**
 * Props: `fields` (in list order), `fieldMap`, `setFieldMap`, `setCustomFields`,
 * `dataColumns`, `isStaticLabel(field)`, `fonts` ({ value, label } each), `defaultFont`, `onMove(index, step)`,
 * `onRemove(id)`.
 */
export default function FieldMappingRows({
  fields, fieldMap = {}, setFieldMap, setCustomFields, dataColumns = [], isStaticLabel = () => false, fonts = [],
  defaultFont = 'Inter', onMove, onRemove,
}) {
  if (fields.length === 0) {
    return <p style={{ color: '#94a3b8', fontSize: 13 }}>Add elements in the Card Designer or use &quot;Add Field&quot; first.</p>;
  }
  const updateCustom = (id, patch) => setCustomFields((list) => list.map((f) => (f.id === id ? { ...f, ...patch } : f)));
  const chooseColumn = (id, column) => setFieldMap((map) => {
    const next = { ...map };
    if (column === '') delete next[id];
    else next[id] = column;
    return next;
  });

  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 10 }}>
      {fields.map((field, index) => {
        const custom = isCustom(field);
        const mapped = Object.prototype.hasOwnProperty.call(fieldMap, field.id) && fieldMap[field.id] !== '' ? fieldMap[field.id] : null;
        const staticLabel = !mapped && isStaticLabel(field);
        let state = 'open';
        if (mapped) state = 'mapped';
        else if (staticLabel) state = 'label';
        const color = COLORS[state];
        let badge = '⚠️ Select Column';
        if (mapped) badge = `✓ Mapped: ${mapped}`;
        else if (staticLabel) badge = '📌 Static Title / Label (Keeps Original Text)';
        let firstOption = '-- Select Excel Column --';
        if (dataColumns.length === 0) firstOption = '⚠️ No Excel Sheet Loaded (Go to Data Import tab)';
        else if (isStaticLabel(field)) firstOption = '📌 Static Title / Label (Keep As Is)';
        const fieldSide = field.side ?? field.targetSide ?? 'front';
        return (
          <div
            key={field.id}
            data-field-row={field.id}
            style={{
              border: `1px solid ${custom ? '#22c55e' : '#334155'}`, borderRadius: 10, padding: 10, background: 'rgba(30,41,59,0.5)',
            }}
          >
            <div style={{ display: 'flex', alignItems: 'center', gap: 6, fontSize: 12 }}>
              <span style={{ color: '#64748b' }}>{index + 1}</span>
              {elementFieldIcon(field.type)}
              {custom ? (
                <input
                  placeholder="Field Name"
                  style={{ ...inputStyle, flex: 1, minWidth: 0 }}
                  value={field.content || field.name || ''}
                  onChange={(e) => updateCustom(field.id, { content: e.target.value, name: e.target.value })}
                />
              ) : <span style={{ flex: 1, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis' }}>{elementFieldLabel(field)}</span>}
              <span style={{ color: '#64748b' }}>{`(${field.type})`}</span>
              {custom ? (
                <select style={inputStyle} value={fieldSide} onChange={(e) => updateCustom(field.id, { side: e.target.value, targetSide: e.target.value })}>
                  <option value="front">Front</option>
                  <option value="back">Back</option>
                </select>
              ) : <span style={{ fontSize: 10, padding: '1px 6px', borderRadius: 6, background: '#1e293b' }}>{field._side}</span>}
              <button type="button" title="Move Up" disabled={index === 0} onClick={() => onMove(index, -1)}><ChevronUp size={12} /></button>
              <button type="button" title="Move Down" disabled={index === fields.length - 1} onClick={() => onMove(index, 1)}><ChevronDown size={12} /></button>
              <button type="button" title="Remove Field" onClick={() => onRemove(field.id)}><Trash2 size={12} /></button>
            </div>
            {custom && <CustomFieldSettings field={field} update={(patch) => updateCustom(field.id, patch)} fonts={fonts} defaultFont={defaultFont} />}
            <div style={{ display: 'flex', alignItems: 'center', gap: 6, marginTop: 8, fontSize: 11 }}>
              <span style={{ color: '#94a3b8' }}>EXCEL MAPPING:</span>
              <span style={{ color, border: `1px solid ${color}`, borderRadius: 6, padding: '1px 6px' }} data-mapping-badge="">{badge}</span>
            </div>
            <select
              data-column-choice={field.id}
              style={{ ...inputStyle, width: '100%', marginTop: 6, borderColor: color, color }}
              value={mapped ?? ''}
              onChange={(e) => chooseColumn(field.id, e.target.value)}
            >
              <option value="">{firstOption}</option>
              {dataColumns.map((column) => <option key={column} value={column}>{`📊 ${column}`}</option>)}
            </select>
          </div>
        );
      })}
    </div>
  );
}
