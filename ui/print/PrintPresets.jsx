// The sidebar's two-button choices: card rotation, back-side flip, what the cards are drawn
// from, and the print-sides mode the tip banner speaks of.

import EmojiText from '../shell/EmojiText.jsx';

function Choice({ label, options, className = '', labelClassName = '' }) {
  return (
    <div className={`preset-group ${className}`.trim()}>
      <span className={`tuning-label ${labelClassName}`.trim()}>{label}</span>
      <div className="preset-buttons">
        {options.map((option) => (
          <button
            key={option.key}
            type="button"
            className={option.active ? 'preset-btn active' : 'preset-btn'}
            title={option.title}
            aria-pressed={option.active}
            onClick={option.onClick}
          >
            {option.label}
            {option.sub && <span className="preset-sub">{option.sub}</span>}
          </button>
        ))}
      </div>
    </div>
  );
}

export default function PrintPresets({
  rotation, flipBack, forceHTML, printSides, onRotation, onFlipBack, onForceHTML, onPrintSides,
}) {
  return (
    <div className="print-presets">
      <Choice
        label="CARD ROTATION"
        options={[
          { key: '0', label: '0°', active: rotation === 0, onClick: () => onRotation(0) },
          { key: '90', label: '90°', active: rotation === 90, onClick: () => onRotation(90) },
        ]}
      />
      <Choice
        label="FLIP BACK SIDE"
        options={[
          { key: 'yes', label: 'Yes (180°)', active: Boolean(flipBack), onClick: () => onFlipBack(true) },
          { key: 'no', label: 'No', active: !flipBack, onClick: () => onFlipBack(false) },
        ]}
      />
      <Choice
        label="RENDER SOURCE (रेंडरिंग सोर्स)"
        options={[
          { key: 'live', label: 'Live Design', title: 'Use live template layout (recommended)', active: forceHTML, onClick: () => onForceHTML(true) },
          { key: 'saved', label: 'Saved Images', title: 'Use exported images from disk', active: !forceHTML, onClick: () => onForceHTML(false) },
        ]}
      />
      <Choice
        label={<EmojiText text="🖨️ PRINT SIDES (प्रिंट मोड)" />}
        className="print-sides-group"
        labelClassName="print-sides-label"
        options={[
          { key: 'both', label: '🔄 Both Sides', sub: 'Front + Back', active: printSides === 'both', onClick: () => onPrintSides('both') },
          { key: 'single', label: '📄 Single Side', sub: 'Only Front / Back', active: printSides === 'single', onClick: () => onPrintSides('single') },
        ]}
      />
    </div>
  );
}
