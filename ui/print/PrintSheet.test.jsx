// The print sheet keeps its cards through a change of margins: with a thousand records a margin
// typed in the tuning panel must move the grids, not draw two thousand cards again.
import { cleanup, render } from '@testing-library/react';
import { useContext } from 'react';
import { afterEach, expect, test, vi } from 'vitest';
import { CardStyleContext, sharedCardStyle } from '../model/cardStyleSheet.js';
import PrintSheet from './PrintSheet.jsx';

const drawn = vi.hoisted(() => ({ count: 0, styles: new Set() }));
vi.mock('../model/CardRenderer.jsx', () => ({
  default: function CountedCard({ record }) {
    drawn.count += 1;
    drawn.styles.add(useContext(CardStyleContext));
    return <div data-card={record.plix_id} />;
  },
}));

afterEach(cleanup);

const design = { orientation: 'portrait', front: { elements: [] }, back: { elements: [] } };
const records = Array.from({ length: 12 }, (_, i) => ({ plix_id: `r${i}`, recordIndex: i, copyIndex: 0, photoData: {} }));
const tuning = { rotation: 90, gapX: 15, gapY: 1.5, cardMarginX: 0, cardMarginY: 0, flipBack: true, marginTop: 0, marginLeft: 0 };

test('a change of margins moves every grid and draws no card again; a change of rotation draws them all', () => {
  const sheet = (t) => <PrintSheet data={records} design={design} layout="a4-grid" side="front" tuning={t} />;
  const { container, rerender } = render(sheet(tuning));
  expect(drawn.count).toBe(12);
  const grids = () => [...container.querySelectorAll('[data-card-grid]')].map((g) => [g.style.paddingTop, g.style.marginLeft]);
  expect(grids()).toEqual([['3mm', '0mm'], ['3mm', '0mm']]);

  rerender(sheet({ ...tuning, marginTop: 4, marginLeft: 2 }));
  expect(grids()).toEqual([['7mm', '2mm'], ['7mm', '2mm']]);
  expect(drawn.count).toBe(12);

  rerender(sheet({ ...tuning, marginTop: 4, marginLeft: 2, rotation: 0 }));
  expect(drawn.count).toBe(24);
  expect(container.querySelectorAll('[data-card]')).toHaveLength(12);
});

test('the sheet\'s slots and cards take their styles from the shared card style sheet, not inline', () => {
  const { container } = render(<PrintSheet data={records.slice(0, 3)} design={design} layout="a4-grid" side="back" tuning={tuning} />);
  expect([...drawn.styles]).toEqual([sharedCardStyle]);
  const slots = [...container.querySelectorAll('[data-slot]')];
  expect(slots).toHaveLength(10);
  expect(slots.filter((slot) => slot.getAttribute('style') || !slot.className)).toEqual([]);
});
