import { describe, it, expect } from 'vitest';
import { UNIT_FACTORS, unitFactor, toUnitValue, formatUnitValue, fromUnitValue } from './units.js';

describe('display units', () => {
  it.each([['px', 1], ['mm', 3.78], ['cm', 37.8], ['in', 96], ['furlong', 1], [undefined, 1]])(
    'factor of %j is %j', (unit, factor) => expect(unitFactor(unit)).toBe(factor),
  );

  it.each([
    [350, 'px', '350'],
    [350.6, 'px', '351'],
    [378, 'mm', '100.00'],
    [100, 'mm', '26.46'],
    [96, 'in', '1.00'],
    [37.8, 'cm', '1.00'],
    [-0.2, 'px', '0'],
  ])('%j design pixels show as %j in %s', (px, unit, shown) => {
    expect(formatUnitValue(px, unit)).toBe(shown);
  });

  it('turns a typed value into design pixels and back', () => {
    expect(fromUnitValue(10, 'mm')).toBeCloseTo(37.8, 10);
    expect(toUnitValue(fromUnitValue(2.5, 'in'), 'in')).toBe(2.5);
    expect(fromUnitValue('abc', 'cm')).toBe(0);
    expect(Object.isFrozen(UNIT_FACTORS)).toBe(true);
  });
});
