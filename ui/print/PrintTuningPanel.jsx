// The sidebar's tuning: margins, gaps and extra margins in millimetres, and the copies of
// each card with the running total.
import { useState } from 'react';

/** The number inputs, in the order shown: label, tuning field, bounds and step. */
export const TUNING_INPUTS = Object.freeze([
  { label: 'FRONT TOP MARGIN (MM)', field: 'marginTop', min: -100, max: 100, step: 0.5, pair: 'front' },
  { label: 'FRONT LEFT MARGIN (MM)', field: 'marginLeft', min: -100, max: 100, step: 0.5, pair: 'front' },
  { label: 'BACK TOP MARGIN (MM)', field: 'marginTopBack', min: -100, max: 100, step: 0.5, pair: 'back', sameAs: 'marginTop' },
  { label: 'BACK LEFT MARGIN (MM)', field: 'marginLeftBack', min: -100, max: 100, step: 0.5, pair: 'back', sameAs: 'marginLeft' },
  { label: 'VERTICAL GAP (MM)', field: 'gapY', min: 0, max: 50, step: 0.5 },
  { label: 'HORIZONTAL GAP (MM)', field: 'gapX', min: 0, max: 50, step: 0.5 },
  { label: 'EXTRA MARGIN - HORIZONTAL (MM)', field: 'cardMarginX', min: 0, max: 20, step: 0.5 },
  { label: 'EXTRA MARGIN - VERTICAL (MM)', field: 'cardMarginY', min: 0, max: 20, step: 0.5 },
]);

function TuningInput({ input, tuning, onFieldChange }) {
  // While the field is being typed in it shows the text as typed: a lone "-" or "2." is stored
  // as a number at once, but must not be replaced under the user's fingers.
  const [typed, setTyped] = useState(null);
  const stored = tuning[input.field];
  const typedStillHolds = typed !== null && (typed === '' || Number.parseFloat(typed) === Number(stored));
  const value = typedStillHolds ? typed : stored;
  return (
    <label className="tuning-field">
      <span className="tuning-label">{input.label}</span>
      <input
        type="number"
        className="tuning-input-number"
        name={input.field}
        min={input.min}
        max={input.max}
        step={input.step}
        value={value ?? ''}
        placeholder={input.sameAs ? `Same as Front (${tuning[input.sameAs]})` : undefined}
        onChange={(event) => {
          setTyped(event.target.value);
          onFieldChange(input.field, event.target.value);
        }}
        onBlur={() => setTyped(null)}
      />
    </label>
  );
}

export default function PrintTuningPanel({
  tuning, copiesShown, copiesApplied, activeCount, onFieldChange, onCopiesChange,
}) {
  const rows = [
    TUNING_INPUTS.filter((input) => input.pair === 'front'),
    TUNING_INPUTS.filter((input) => input.pair === 'back'),
    ...TUNING_INPUTS.filter((input) => !input.pair).map((input) => [input]),
  ];
  return (
    <div className="tuning-panel">
      <h3>Print Tuning</h3>
      {rows.map((row) => (
        <div key={row[0].field} className={row.length > 1 ? 'tuning-row tuning-row-pair' : 'tuning-row'}>
          {row.map((input) => (
            <TuningInput key={input.field} input={input} tuning={tuning} onFieldChange={onFieldChange} />
          ))}
        </div>
      ))}
      <label className="tuning-field">
        <span className="tuning-label">COPIES PER CARD</span>
        <input
          type="number"
          className="tuning-input-number"
          name="copies"
          min={1}
          max={999}
          step={1}
          value={copiesShown}
          onChange={(event) => onCopiesChange(event.target.value)}
        />
      </label>
      {copiesApplied !== copiesShown && (
        <div className="copies-pending">{`⏳ Applying ${copiesShown} copies...`}</div>
      )}
      <div className="copies-total">
        {`Total: ${activeCount} × ${copiesApplied} = ${activeCount * copiesApplied} cards`}
      </div>
    </div>
  );
}
