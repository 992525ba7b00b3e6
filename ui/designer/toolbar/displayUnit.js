// The display unit of the size fields: sizes are stored in design pixels and
// shown in the chosen unit.
import { UNIT_FACTORS, unitFactor } from '../../model/units.js';

export const unitFactors = UNIT_FACTORS;

// Decimal rounding of the exact binary value, halves up: 204 px is exactly 2.125 in
// and shows as 2.13, while 1.005 (stored a little below) shows as 1.
function roundHalfUp(value, decimals) {
  const sign = value < 0 ? -1 : 1;
  const exact = Math.abs(value).toFixed(decimals + 30);
  const [whole, fraction] = exact.split('.');
  const kept = Number(`${whole}.${fraction.slice(0, decimals)}`);
  const up = Number(fraction[decimals]) >= 5;
  return sign * (up ? kept + 10 ** -decimals : kept);
}

/** Design pixels as shown in the unit: whole pixels, else at most two decimals. */
export function toDisplayUnit(px, unit) {
  const value = (Number(px) || 0) / unitFactor(unit);
  if (unitFactor(unit) === 1) return Math.floor(value + 0.5) || 0;
  return Number(roundHalfUp(value, 2).toFixed(2)) || 0;
}

/** A number typed in the unit, in design pixels (not rounded). */
export function fromDisplayUnit(value, unit) {
  return (Number(value) || 0) * unitFactor(unit);
}
