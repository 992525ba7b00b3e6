import { describe, expect, test } from 'vitest';
import { designAfterReport } from './designReports.js';

const restored = { name: 'Restored' };
const designerDefault = { name: 'Current Edit' };
const edited = { name: 'Edited' };

describe('designAfterReport', () => {
  test.each([
    // A report made from the designer's earlier design while the handed-in one still stands.
    ['made before the designer took the restored design', restored, restored, designerDefault, null, restored],
    ['made from an older handed-in design', restored, restored, designerDefault, { name: 'Older' }, restored],
    ['made once the designer took the restored design', restored, restored, edited, restored, edited],
    ['after the designer reported since (its own design stands)', edited, restored, { name: 'Later' }, restored, { name: 'Later' }],
    ['with nothing handed in', designerDefault, null, edited, null, edited],
    ['from a reporter that does not say what it took', restored, restored, edited, undefined, edited],
  ])('a report %s', (_, current, handedIn, next, taken, kept) => {
    expect(designAfterReport(current, handedIn, next, taken)).toEqual(kept);
  });

  test('a function report is applied to the current design, unless stale', () => {
    const rename = (design) => ({ ...design, name: 'B' });
    expect(designAfterReport(edited, restored, rename, restored)).toEqual({ name: 'B' });
    expect(designAfterReport(restored, restored, rename, null)).toBe(restored);
  });
});
