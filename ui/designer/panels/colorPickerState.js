// What the colour and gradient picker shows and writes. The picker keeps no
// colour of its own: it reads the owner's value and writes through onChange.
import { isGradient, normalizeHex, parseGradient } from '../../model/colors.js';

export const SOLID_SWATCHES = Object.freeze([
  '#000000', '#ffffff', '#1e3a8a', '#3b82f6', '#06b6d4', '#10b981', '#f59e0b', '#ef4444', '#ec4899', '#8b5cf6', '#475569',
]);

export const GRADIENT_PRESETS = Object.freeze([
  { name: 'Ocean', value: 'linear-gradient(135deg, #06b6d4, #3b82f6)' },
  { name: 'Sunset', value: 'linear-gradient(135deg, #f43f5e, #fb923c)' },
  { name: 'Neon', value: 'linear-gradient(135deg, #8b5cf6, #ec4899)' },
  { name: 'Emerald', value: 'linear-gradient(135deg, #10b981, #059669)' },
  { name: 'Gold', value: 'linear-gradient(135deg, #fbbf24, #d97706)' },
  { name: 'Royal', value: 'linear-gradient(135deg, #1e3a8a, #3b82f6)' },
  { name: 'Peach', value: 'linear-gradient(135deg, #ffedd5, #fbcfe8)' },
  { name: 'Dark', value: 'linear-gradient(135deg, #0f172a, #334155)' },
  { name: 'Fire', value: 'linear-gradient(135deg, #dc2626, #f97316)' },
  { name: 'Cosmic', value: 'linear-gradient(135deg, #4c1d95, #c026d3)' },
]);

/** The gradient text for settings (stops as they stand). */
export function gradientCss({ type, angle, color1, color2 }) {
  if (type === 'radial') return `radial-gradient(circle, ${color1}, ${color2})`;
  return `linear-gradient(${angle}deg, ${color1}, ${color2})`;
}

/** The gradient text the picker writes: its settings with every stop in the stored form. */
export function writtenGradient(settings) {
  return gradientCss({ ...settings, color1: storedStop(settings.color1), color2: storedStop(settings.color2) });
}

/** Picker state for a starting value: mode and the gradient settings read from it. */
export function initialPickerState(color) {
  return { mode: isGradient(color) ? 'gradient' : 'solid', gradient: parseGradient(color) };
}

/**
 * The state after the owner passes `color`: a gradient switches to gradient mode
 * and is read again; a plain colour changes nothing, so the gradient settings
 * come back when the user returns to Gradient.
 */
export function followColor(state, color) {
  if (!isGradient(color)) return state;
  return { mode: 'gradient', gradient: parseGradient(color) };
}

/** "Solid": the gradient's first stop when it has one, else the current value's hex. */
export function solidValue(state, color) {
  return state.gradient.color1 ? storedStop(state.gradient.color1) : normalizeHex(color);
}

const HEX3 = /^#([0-9a-fA-F])([0-9a-fA-F])([0-9a-fA-F])$/;
const HEX6 = /^#[0-9a-fA-F]{6}$/;

/** A typed plain colour as it is stored ("#abc" written "#aabbcc"), or null when it is none. */
export function storablePlainColor(text) {
  const t = String(text ?? '').trim();
  if (HEX6.test(t)) return t;
  const short = HEX3.exec(t);
  return short ? `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}` : null;
}

/**
 * A gradient stop as the picker writes it: "#" and six digits. A stop read from
 * an older value may have 3, 4 or 8 digits: the short forms are expanded, the
 * transparency of the long ones dropped.
 */
export function storedStop(stop) {
  const t = String(stop ?? '').trim();
  if (/^#[0-9a-fA-F]{8}$/.test(t)) return t.slice(0, 7);
  if (/^#[0-9a-fA-F]{4}$/.test(t)) return storablePlainColor(t.slice(0, 4));
  return storablePlainColor(t) ?? normalizeHex(t);
}

const GRADIENT_FORM = /^(?:linear-gradient\((\d+)deg, (#[0-9a-fA-F]{3,6}), (#[0-9a-fA-F]{3,6})\)|radial-gradient\(circle, (#[0-9a-fA-F]{3,6}), (#[0-9a-fA-F]{3,6})\))$/;

/** A typed colour value as it is stored: a plain colour or one of the two gradient forms with such stops; else null. */
export function storableColor(text) {
  const t = String(text ?? '').trim();
  const plain = storablePlainColor(t);
  if (plain) return plain;
  const m = GRADIENT_FORM.exec(t);
  if (!m) return null;
  const [c1, c2] = m[2] ? [m[2], m[3]] : [m[4], m[5]];
  const s1 = storablePlainColor(c1);
  const s2 = storablePlainColor(c2);
  if (!s1 || !s2) return null;
  return gradientCss({ type: m[2] ? 'linear' : 'radial', angle: m[1], color1: s1, color2: s2 });
}
