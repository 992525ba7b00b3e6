import { expect, test } from 'vitest';
import { normalizeFieldKey } from './normalizeFieldKey.js';

test.each([
  ["Father's_Name:", 'fathersname'],
  ['  Blood - Group\t', 'bloodgroup'],
  ['"Roll"\nNo', 'rollno'],
  ['Sr. No.', 'sr.no.'],
  ['E_MAIL', 'email'],
  [undefined, ''],
  [42, '42'],
])('normalizeFieldKey(%j) is %j', (text, expected) => {
  expect(normalizeFieldKey(text)).toBe(expected);
});
