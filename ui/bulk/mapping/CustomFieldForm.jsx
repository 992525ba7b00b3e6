// "➕ New Field": an extra text or photo field drawn on every generated card.
import { GENERATOR_FONTS } from './customFields.js';
import './FieldMapping.css';

/** A number box's value: a number; an emptied box is 0. */
function numberOf(text) {
  const n = Number(text);
  return text === '' || !Number.isFinite(n) ? 0 : n;
}

const BOXES = [['x', 'X'], ['y', 'Y'], ['width', 'W'], ['height', 'H']];

/** Props: `form`, `onChange(name, value)`, `onSubmit`, `defaultFont`. */
export default function CustomFieldForm({ form, onChange, onSubmit, defaultFont }) {
  const number = (name) => ({
    type: 'number',
    value: form[name],
    onChange: (event) => onChange(name, numberOf(event.target.value)),
  });
  return (
    <div className="custom-field-form">
      <h4>➕ New Field</h4>
      <label>
        <span>FIELD NAME</span>
        <input type="text" placeholder="e.g. Employee ID" value={form.name} onChange={(event) => onChange('name', event.target.value)} />
      </label>
      <div className="custom-field-pair">
        <label>
          <span>CARD SIDE</span>
          <select value={form.side} onChange={(event) => onChange('side', event.target.value)}>
            <option value="front">Front Side (A-Side)</option>
            <option value="back">Back Side (B-Side)</option>
          </select>
        </label>
        <label>
          <span>TYPE</span>
          <select value={form.type} onChange={(event) => onChange('type', event.target.value)}>
            <option value="text">Text</option>
            <option value="photo">Photo</option>
          </select>
        </label>
      </div>
      <div className="custom-field-boxes">
        {BOXES.map(([name, label]) => (
          <label key={name}>
            <span>{label}</span>
            <input aria-label={label} {...number(name)} />
          </label>
        ))}
      </div>
      {form.type === 'text' && (
        <>
          <label>
            <span>FONT FAMILY</span>
            <select value={form.fontFamily} onChange={(event) => onChange('fontFamily', event.target.value)}>
              <option value="">{`Auto (${defaultFont})`}</option>
              {GENERATOR_FONTS.map((font) => <option key={font.value} value={font.value}>{font.label}</option>)}
            </select>
          </label>
          <div className="custom-field-pair">
            <label>
              <span>Font Size</span>
              <input aria-label="Font Size" {...number('fontSize')} />
            </label>
            <label>
              <span>Color</span>
              <input aria-label="Color" type="color" value={form.color} onChange={(event) => onChange('color', event.target.value)} />
            </label>
          </div>
        </>
      )}
      <button type="button" className="mapping-button mapping-submit" onClick={onSubmit}>✓ Add Field</button>
    </div>
  );
}
