// The designer's control for every colour value: a plain colour or a two-stop
// gradient. It shows the owner's `color` and writes each change through
// `onChange`; typed text that is no colour stays in its field, framed red, unstored.
import { useState } from 'react';
import { normalizeHex } from '../../model/colors.js';
import {
  GRADIENT_PRESETS, SOLID_SWATCHES, followColor, gradientCss, initialPickerState, solidValue,
  storableColor, storablePlainColor, writtenGradient,
} from './colorPickerState.js';

const BLUE = '#3b82f6';
const DANGER = 'var(--danger, #ef4444)';
const SWITCH_GRADIENT = 'linear-gradient(135deg, #3b82f6, #ec4899)';

/** True where the web view offers the screen colour picker. */
export function eyeDropperAvailable() {
  return typeof globalThis.EyeDropper === 'function';
}

async function pickScreenColor() {
  try {
    const result = await new globalThis.EyeDropper().open();
    return result?.sRGBHex ?? null;
  } catch {
    console.log('EyeDropper closed');
    return null;
  }
}

const hiddenInput = { position: 'absolute', inset: 0, opacity: 0, width: '100%', height: '100%', cursor: 'pointer', border: 0, padding: 0 };
const fieldStyle = (bad) => ({
  width: '100%', background: '#0f172a', color: '#e2e8f0', borderRadius: 4, padding: '4px 6px', fontSize: 11,
  border: `1px solid ${bad ? DANGER : '#334155'}`,
});
const smallButton = (active, activeBackground) => ({
  flex: 1, fontSize: 10, padding: '3px 6px', borderRadius: 4, cursor: 'pointer', border: '1px solid #334155',
  background: active ? activeBackground : '#0f172a', color: active ? '#fff' : '#94a3b8',
});

function Swatch({ size, value, title, onPick }) {
  return (
    <div style={{ position: 'relative', width: size, height: size, flex: 'none', borderRadius: 4, border: '1px solid #334155', background: value }}>
      <input type="color" title={title} aria-label={title} value={normalizeHex(value)}
        onChange={(e) => onPick(e.target.value)} style={hiddenInput} />
    </div>
  );
}

/**
 * A text field that keeps what is typed: it hands on the stored form of a
 * colour and keeps anything else to itself, framed red, until the value changes.
 */
function ColorTextField({ value, toStored, onStore, small, label }) {
  const [draft, setDraft] = useState(null);
  const [lastValue, setLastValue] = useState(value);
  if (lastValue !== value) {
    // A value from elsewhere (undo, another element) replaces what was typed;
    // the stored form of the text being typed does not.
    setLastValue(value);
    if (draft !== null && toStored(draft) !== value) setDraft(null);
  }
  const shown = draft ?? value;
  const bad = draft !== null && toStored(draft) === null;
  return (
    <input type="text" aria-label={label} aria-invalid={bad} value={shown} spellCheck={false}
      style={{ ...fieldStyle(bad), ...(small ? { fontSize: 10, padding: '2px 4px' } : null) }}
      onChange={(e) => {
        const text = e.target.value;
        const stored = toStored(text);
        setDraft(text);
        if (stored !== null) onStore(stored);
      }}
      onBlur={() => { if (draft !== null && toStored(draft) !== null) setDraft(null); }} />
  );
}

function DropperButton({ title, onPick }) {
  return (
    <button type="button" title={title} aria-label={title} style={smallButton(false)}
      onClick={async () => { const picked = await pickScreenColor(); if (picked) onPick(picked); }}>
      💧
    </button>
  );
}

export default function ColorGradientPicker({ label, color, onChange, inline = false }) {
  const [state, setState] = useState(() => initialPickerState(color));
  const [seenColor, setSeenColor] = useState(color);
  if (seenColor !== color) {
    setSeenColor(color);
    setState(followColor(state, color));
  }
  const write = (value) => onChange?.(value);
  const hasDropper = eyeDropperAvailable();
  const hex = normalizeHex(color);

  if (inline) {
    return (
      <div title="Pick Color / Gradient" style={{ position: 'relative', width: 24, height: 24, borderRadius: 4, border: '1px solid #334155', background: color || hex }}>
        <input type="color" aria-label="Pick Color / Gradient" value={hex} onChange={(e) => write(e.target.value)} style={hiddenInput} />
      </div>
    );
  }

  const settings = state.gradient;
  const writeGradient = (patch) => {
    const gradient = { ...settings, ...patch };
    setState({ mode: 'gradient', gradient });
    write(writtenGradient(gradient));
  };

  return (
    <div className="studio-prop-item">
      {label ? (
        <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: 6, marginBottom: 4 }}>
          <label style={{ marginBottom: 0 }}>{label}</label>
          <div style={{ display: 'flex', gap: 2 }}>
            <button type="button" style={smallButton(state.mode === 'solid', BLUE)}
              onClick={() => { setState({ ...state, mode: 'solid' }); write(solidValue(state, color)); }}>Solid</button>
            <button type="button" style={smallButton(state.mode === 'gradient', SWITCH_GRADIENT)}
              onClick={() => { setState({ ...state, mode: 'gradient' }); write(writtenGradient(settings)); }}>Gradient ✨</button>
          </div>
        </div>
      ) : null}
      {state.mode === 'solid' ? (
        <div>
          <div style={{ display: 'flex', gap: 6, alignItems: 'center' }}>
            <Swatch size={32} value={hex} title="Pick Solid Color" onPick={write} />
            <ColorTextField label="Color value" value={color ?? ''} toStored={storableColor} onStore={write} />
            {hasDropper ? <DropperButton title="Screen Color Dropper" onPick={write} /> : null}
          </div>
          <div style={{ display: 'flex', flexWrap: 'wrap', gap: 4, marginTop: 6 }}>
            {SOLID_SWATCHES.map((code) => (
              <button key={code} type="button" title={code} aria-label={code} onClick={() => write(code)}
                style={{
                  width: 16, height: 16, padding: 0, borderRadius: 3, cursor: 'pointer', background: code,
                  border: '1px solid #334155', outline: code === hex ? `2px solid ${BLUE}` : 'none', outlineOffset: 1,
                }} />
            ))}
          </div>
        </div>
      ) : (
        <div>
          <div data-testid="gradient-preview" style={{ height: 30, borderRadius: 4, border: '1px solid #334155', background: gradientCss(settings) }} />
          <div style={{ display: 'flex', alignItems: 'center', gap: 6, marginTop: 6 }}>
            <span style={{ fontSize: 10, color: '#64748b' }}>Type</span>
            <button type="button" style={smallButton(settings.type !== 'radial', BLUE)} onClick={() => writeGradient({ type: 'linear' })}>Linear</button>
            <button type="button" style={smallButton(settings.type === 'radial', BLUE)} onClick={() => writeGradient({ type: 'radial' })}>Radial</button>
          </div>
          {settings.type !== 'radial' ? (
            <div style={{ marginTop: 6 }}>
              <div style={{ display: 'flex', justifyContent: 'space-between', fontSize: 10, color: '#64748b' }}>
                <span>Angle</span><span>{settings.angle}°</span>
              </div>
              <input type="range" aria-label="Angle" min={0} max={360} step={5} value={settings.angle} style={{ width: '100%' }}
                onChange={(e) => writeGradient({ angle: Math.round(Number(e.target.value)) })} />
            </div>
          ) : null}
          <div style={{ display: 'flex', gap: 8, marginTop: 6 }}>
            {[1, 2].map((n) => {
              const key = `color${n}`;
              const setStop = (value) => writeGradient({ [key]: value });
              return (
                <div key={key} style={{ flex: 1, minWidth: 0 }}>
                  <div style={{ fontSize: 10, color: '#64748b', marginBottom: 2 }}>{`Color ${n}`}</div>
                  <div style={{ display: 'flex', gap: 4, alignItems: 'center' }}>
                    <Swatch size={26} value={normalizeHex(settings[key])} title={`Pick Color ${n}`} onPick={setStop} />
                    {hasDropper ? <DropperButton title={`Color ${n} Screen Dropper`} onPick={setStop} /> : null}
                  </div>
                  <div style={{ marginTop: 4 }}>
                    <ColorTextField small label={`Color ${n} value`} value={settings[key]} toStored={storablePlainColor} onStore={setStop} />
                  </div>
                </div>
              );
            })}
          </div>
          <div style={{ fontSize: 10, color: '#64748b', margin: '8px 0 4px' }}>Gradient Presets</div>
          <div style={{ display: 'grid', gridTemplateColumns: 'repeat(5, 1fr)', gap: 4 }}>
            {GRADIENT_PRESETS.map((preset) => (
              <button key={preset.name} type="button" title={preset.name}
                onClick={() => { setState(followColor(state, preset.value)); write(preset.value); }}
                style={{ background: preset.value, border: '1px solid #334155', borderRadius: 4, color: '#fff', fontSize: 8, padding: '6px 0', cursor: 'pointer', textShadow: '0 1px 2px #000' }}>
                {preset.name}
              </button>
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
