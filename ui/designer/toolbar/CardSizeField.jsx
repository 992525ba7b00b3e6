// One card size field ("W:" or "H:") with its "-" and "+" buttons. It writes the
// card's size directly, without a history entry.
import { useState } from 'react';
import { useDesigner, useDesignerStore } from '../state/designerContext.js';
import { toDisplayUnit } from './displayUnit.js';
import { steppedCardSize, typedCardSize } from './sizeField.js';

export default function CardSizeField({ field, label }) {
  const store = useDesignerStore();
  const size = useDesigner((s) => s.dimensions[field]);
  const unit = useDesigner((s) => s.unit);
  const [typed, setTyped] = useState(null);
  const [focused, setFocused] = useState(false);
  const invalid = typed !== null && !typedCardSize(typed, unit).valid;
  let border = 'rgba(255,255,255,0.1)';
  if (invalid) border = 'var(--danger)';
  else if (focused) border = 'var(--accent-color)';

  const step = (direction) => {
    setTyped(null);
    store.actions.setCardSize(field, steppedCardSize(store.getState().dimensions[field], unit, direction));
  };

  return (
    <div className="dimension-control" style={{ display: 'flex', alignItems: 'center', height: 26 }}>
      <span style={{ color: 'var(--accent-color)', fontWeight: 800, fontSize: 11, marginRight: 4 }}>{label}</span>
      <button type="button" className="step-btn" title={`${label} -`} onClick={() => step(-1)}>-</button>
      <input
        type="number"
        className="studio-input size-input"
        aria-label={field === 'width' ? 'Card width' : 'Card height'}
        value={typed ?? String(toDisplayUnit(size, unit))}
        style={{ width: 60, borderColor: border, padding: '2px 4px' }}
        onFocus={() => setFocused(true)}
        onBlur={() => { setFocused(false); setTyped(null); }}
        onChange={(e) => {
          setTyped(e.target.value);
          store.actions.setCardSize(field, typedCardSize(e.target.value, unit).px);
        }}
      />
      <button type="button" className="step-btn" title={`${label} +`} onClick={() => step(1)}>+</button>
    </div>
  );
}
