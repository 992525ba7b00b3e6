// Display units of a design. Storage is always design pixels; the
// document's `unit` only changes what the designer shows and takes.

/** Design pixels per unit. */
export const UNIT_FACTORS = Object.freeze({ px: 1, mm: 3.78, cm: 37.8, in: 96 });

/** The units a design may name, in the order the designer offers them. */
export const DESIGN_UNITS = Object.freeze(['px', 'mm', 'cm', 'in']);

/** Design pixels per unit; 1 for an unknown unit (it is shown as pixels). */
export function unitFactor(unit) {
  return Object.prototype.hasOwnProperty.call(UNIT_FACTORS, unit) ? UNIT_FACTORS[unit] : 1;
}

/** A value in design pixels expressed in the unit, as a number. */
export function toUnitValue(px, unit) {
  return (Number(px) || 0) / unitFactor(unit);
}

/**
 * A value in design pixels as the designer shows it: a whole number for "px",
 * two decimals otherwise (always with "." and plain digits).
 */
export function formatUnitValue(px, unit) {
  const value = toUnitValue(px, unit);
  if (unitFactor(unit) === 1) {
    const whole = Math.round(value);
    return String(whole === 0 ? 0 : whole);
  }
  return value.toFixed(2);
}

/** A value typed in the unit, turned into design pixels for storage. */
export function fromUnitValue(value, unit) {
  return (Number(value) || 0) * unitFactor(unit);
}
