import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, expect, test, vi } from 'vitest';
import PrintSourceBar from './PrintSourceBar.jsx';
import PrintTuningPanel from './PrintTuningPanel.jsx';
import PrintTipBanner from './PrintTipBanner.jsx';


afterEach(cleanup);

function source(overrides = {}) {
  return {
    isFolderMode: false,
    folderRecords: null,
    folderLabel: '',
    datasetFolders: ['A', 'SchoolA'],
    progress: null,
    openGeneratedFolderByName: vi.fn(),
    pickGeneratedCardsFolder: vi.fn(),
    clearFolderSource: vi.fn(),
    ...overrides,
  };
}

test('the source bar in session mode: its texts, the session entry selected and no reset', () => {
  const state = source();
  const { container } = render(<PrintSourceBar source={state} />);
  expect(container.textContent).toContain('Print Source Selection');
  expect(container.textContent).toContain('Select a saved school folder or browse card PNGs for direct batch printing');
  expect(screen.getAllByRole('option').map((o) => [o.value, o.textContent])).toEqual([
    ['', '-- Active Excel Data Session --'], ['A', '🏫 School: A'], ['SchoolA', '🏫 School: SchoolA'],
  ]);
  expect(screen.getByRole('combobox').value).toBe('');
  expect(screen.queryByText('Reset to Session')).toBeNull();
  fireEvent.change(screen.getByRole('combobox'), { target: { value: 'A' } });
  expect(state.openGeneratedFolderByName).toHaveBeenCalledWith('A');
  fireEvent.click(screen.getByText('Browse Folder'));
  expect(state.pickGeneratedCardsFolder).toHaveBeenCalled();
});

test('the source bar in folder mode: badge, label, the dataset matched whole, progress and reset', () => {
  const state = source({
    isFolderMode: true, folderRecords: [{}, {}], folderLabel: 'D:\\Cards\\SchoolA', progress: { done: 3, total: 40 },
  });
  const { container } = render(<PrintSourceBar source={state} />);
  expect(container.textContent).toContain('📂 School Card Folder Print Mode2 Cards Loaded');
  expect(container.textContent).toContain('Currently printing from folder: D:\\Cards\\SchoolA');
  expect(screen.getByRole('status').textContent).toBe('Reading card images: 3 of 40…');
  expect(screen.getByRole('combobox').value).toBe('SchoolA');
  fireEvent.click(screen.getByText('Reset to Session'));
  expect(state.clearFolderSource).toHaveBeenCalled();
});

test('tuning panel: back margins show the front value while empty; pending copies and the total', () => {
  const tuning = { marginTop: 3, marginLeft: -1.5, marginTopBack: '', marginLeftBack: 2, gapX: 15, gapY: 1.5, cardMarginX: 0, cardMarginY: 0 };
  const onFieldChange = vi.fn();
  const { container, rerender } = render(
    <PrintTuningPanel tuning={tuning} copiesShown={5} copiesApplied={2} activeCount={4} onFieldChange={onFieldChange} onCopiesChange={() => {}} />,
  );
  const input = (name) => container.querySelector(`input[name="${name}"]`);
  expect(input('marginTopBack').placeholder).toBe('Same as Front (3)');
  expect(input('marginTopBack').value).toBe('');
  expect(input('marginLeftBack').value).toBe('2');
  expect([input('marginTop').min, input('marginTop').max, input('marginTop').step]).toEqual(['-100', '100', '0.5']);
  expect([input('gapY').min, input('gapY').max, input('cardMarginY').max, input('copies').max]).toEqual(['0', '50', '20', '999']);
  expect(container.textContent).toContain('⏳ Applying 5 copies...');
  expect(container.textContent).toContain('Total: 4 × 2 = 8 cards');
  fireEvent.change(input('gapX'), { target: { value: '7.5' } });
  expect(onFieldChange).toHaveBeenCalledWith('gapX', '7.5');
  rerender(<PrintTuningPanel tuning={tuning} copiesShown={5} copiesApplied={5} activeCount={0} onFieldChange={onFieldChange} onCopiesChange={() => {}} />);
  expect(container.textContent).not.toContain('Applying');
  expect(container.textContent).toContain('Total: 0 × 5 = 0 cards');
});

test.each([
  ['both', 'front', 'Tip for batch printing (12 cards / 2 pages): Mode: Double-Sided (Manual Duplex). Click Start Double-Sided Print to begin printing or save as exact PDF!'],
  ['single', 'back', 'Tip for batch printing (12 cards / 2 pages): Mode: Single-Sided (BACK). Click Start Print to begin printing or save as exact PDF!'],
])('tip banner, %s sides', (printSides, previewSide, text) => {
  const { container } = render(<PrintTipBanner cardCount={12} pageCount={2} printSides={printSides} previewSide={previewSide} />);
  expect(container.textContent).toBe(`💡 ${text}`);
});

test('a margin being typed keeps its text: a cleared field or a lone "-" does not turn into "0" under the cursor', async () => {
  const { withTuningEntry, initialPrintTuning } = await import('./printTuning.js');
  function Panel() {
    const [tuning, setTuning] = useState(initialPrintTuning());
    return (
      <>
        <PrintTuningPanel tuning={tuning} copiesShown={1} copiesApplied={1} activeCount={0} onCopiesChange={() => {}}
          onFieldChange={(field, text) => setTuning((t) => withTuningEntry(t, field, text))} />
        <output>{String(tuning.marginTop)}</output>
      </>
    );
  }
  const { container } = render(<Panel />);
  const margin = container.querySelector('input[name="marginTop"]');
  fireEvent.change(margin, { target: { value: '' } });
  expect(margin.value).toBe('');
  expect(container.querySelector('output').textContent).toBe('0');
  fireEvent.change(margin, { target: { value: '-2.5' } });
  expect(margin.value).toBe('-2.5');
  expect(container.querySelector('output').textContent).toBe('-2.5');
  fireEvent.change(margin, { target: { value: '' } });
  fireEvent.blur(margin);
  expect(margin.value).toBe('0');
});
