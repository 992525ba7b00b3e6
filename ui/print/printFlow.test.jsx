// The print buttons, the jobs and the manual duplex flow, with react-to-print replaced by a
// stand-in whose dialogs the test closes.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useRef, useState } from 'react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import BackSidePrompt from './BackSidePrompt.jsx';
import { BothSidesPrintButton, SingleSidePrintButton } from './PrintButtons.jsx';
import PrintSheet from './PrintSheet.jsx';
import { printPageStyle } from './printPageStyle.js';
import { sheetGeometry } from './sheetGeometry.js';
import { usePrintFlow } from './usePrintFlow.js';

const dialogs = vi.hoisted(() => []);

vi.mock('react-to-print', () => ({
  useReactToPrint: (options) => () => {
    dialogs.push({
      title: options.documentTitle,
      pageStyle: options.pageStyle,
      side: options.contentRef.current?.dataset.side,
      pages: options.contentRef.current?.querySelectorAll('.print-page').length,
      close: () => options.onAfterPrint?.(),
    });
  },
}));

const design = { orientation: 'portrait', front: { elements: [] }, back: { elements: [] } };
const tuning = { rotation: 0, gapX: 4, gapY: 4, cardMarginX: 0, cardMarginY: 0, flipBack: true, detectedFolderOrientation: 'portrait' };
const recordsOf = (n) => Array.from({ length: n }, (_, i) => ({ plix_id: `r${i}`, recordIndex: i, copyIndex: 0, photoData: {} }));

function Harness({ records, layout = 'layout-4x6', viewMode = 'standard', previewSide = 'front', onSides }) {
  const frontRef = useRef(null);
  const backRef = useRef(null);
  const [printSides, setPrintSides] = useState('single');
  const geometry = sheetGeometry(layout, tuning, 'portrait', records.length);
  const flow = usePrintFlow({ frontRef, backRef, layout, pageStyle: printPageStyle(geometry), setPrintSides });
  onSides?.(printSides);
  const sheet = { data: records, design, layout, tuning, forceHTML: true };
  return (
    <>
      <div style={{ position: 'absolute', left: -10000 }}>
        <PrintSheet ref={frontRef} side="front" {...sheet} />
        <PrintSheet ref={backRef} side="back" {...sheet} />
      </div>
      <SingleSidePrintButton viewMode={viewMode} previewSide={previewSide} recordCount={records.length} onPrint={flow.printSingleSide} />
      <BothSidesPrintButton pageCount={geometry.pageCount} recordCount={records.length} onPrint={flow.printBothSides} />
      <BackSidePrompt open={flow.promptOpen} pageCount={geometry.pageCount} onCancel={flow.cancelBackPrint} onContinue={flow.continueBackPrint} />
    </>
  );
}

const prompt = () => screen.queryByRole('dialog');
const closeDialog = (n) => act(() => dialogs[n].close());

beforeEach(() => {
  dialogs.length = 0;
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__PLIX_HOST__;
  delete window.__PLIX_PRINTS_FINISHED__;
});

test('both sides on layout-4x6 with 3 pages: front job, prompt after its dialog, back job 150 ms after continuing', async () => {
  let sides;
  render(<Harness records={recordsOf(5)} onSides={(s) => { sides = s; }} />);
  expect(sides).toBe('single');
  fireEvent.click(screen.getByText('🔄 Both Sides (3 Sh.)'));
  expect(sides).toBe('both');
  expect(dialogs).toHaveLength(1);
  expect(dialogs[0]).toMatchObject({ title: 'PLIX_ID_PRINT_FRONT_layout-4x6', side: 'front', pages: 3 });
  expect(dialogs[0].pageStyle).toContain('@page { size: 152.4mm 101.6mm; margin: 0mm; }');
  expect(prompt()).toBeNull(); // never before the front dialog has closed

  await closeDialog(0);
  expect(prompt()).not.toBeNull();
  expect(screen.getByText(/Step 1 of 2 Complete/).textContent).toContain('Step 1 of 2 Complete (3 sheets printed).');
  expect(prompt().textContent).toContain('If printing multiple sheets (3 sheets), flip all sheets together in the same order.');

  fireEvent.click(screen.getByText('Continue: Print Back Side (3 Sheets)'));
  expect(prompt()).toBeNull();
  await act(() => vi.advanceTimersByTimeAsync(149));
  expect(dialogs).toHaveLength(1);
  await act(() => vi.advanceTimersByTimeAsync(1));
  expect(dialogs).toHaveLength(2);
  expect(dialogs[1]).toMatchObject({ title: 'PLIX_ID_PRINT_BACK_layout-4x6', side: 'back', pages: 3 });
  await closeDialog(1);
  expect(prompt()).toBeNull();
});

test('one page: "1 sheet printed", yet "(1 sheets)" and "(1 Sheets)"; a cancelled front dialog still brings the prompt, "Cancel Back Print" ends the flow', async () => {
  render(<Harness records={recordsOf(1)} layout="pvc-direct" />);
  fireEvent.click(screen.getByText('🔄 Both Sides (1 Sh.)'));
  await closeDialog(0); // the stand-in cannot tell a cancel from a print, as the page cannot
  expect(prompt().textContent).toContain('(1 sheet printed).');
  expect(prompt().textContent).toContain('(1 sheets)');
  expect(screen.getByText('Continue: Print Back Side (1 Sheets)')).toBeTruthy();
  fireEvent.click(screen.getByText('Cancel Back Print'));
  expect(prompt()).toBeNull();
  await act(() => vi.advanceTimersByTimeAsync(1000));
  expect(dialogs).toHaveLength(1);
});

test('in the desktop program the prompt waits for the host\'s notice that the print is over', async () => {
  window.__PLIX_HOST__ = { invoke: async () => null };
  render(<Harness records={recordsOf(3)} />);
  fireEvent.click(screen.getByText('🔄 Both Sides (2 Sh.)'));
  await closeDialog(0); // the page's print returned while the dialog is still open
  await act(() => vi.advanceTimersByTimeAsync(1000));
  expect(prompt()).toBeNull();
  await act(async () => {
    window.__PLIX_PRINTS_FINISHED__ = 1;
    window.dispatchEvent(new CustomEvent('plix-print-finished'));
  });
  expect(prompt()).not.toBeNull();
});

test.each([
  ['standard', 'back', '📄 Single Side (Back)', 'PLIX_ID_PRINT_BACK_layout-4x6', 'back'],
  ['standard', 'front', '📄 Single Side (Front)', 'PLIX_ID_PRINT_FRONT_layout-4x6', 'front'],
  ['compare', 'back', '📄 Single Side (Front)', 'PLIX_ID_PRINT_FRONT_layout-4x6', 'front'],
  ['flip3d', 'back', '📄 Single Side (Front)', 'PLIX_ID_PRINT_FRONT_layout-4x6', 'front'],
])('single side in the %s view with the %s tab: %s prints that side, no prompt', async (viewMode, previewSide, label, title, side) => {
  render(<Harness records={recordsOf(2)} viewMode={viewMode} previewSide={previewSide} />);
  fireEvent.click(screen.getByText(label));
  expect(dialogs).toHaveLength(1);
  expect(dialogs[0]).toMatchObject({ title, side });
  await closeDialog(0);
  expect(prompt()).toBeNull();
});

test('with nothing prepared both print buttons are off, and the both-sides button reads 1 sheet', () => {
  render(<Harness records={[]} />);
  const both = screen.getByText('🔄 Both Sides (1 Sh.)').closest('button');
  const single = screen.getByText('📄 Single Side (Front)').closest('button');
  expect(both.disabled).toBe(true);
  expect(single.disabled).toBe(true);
  fireEvent.click(both);
  expect(dialogs).toHaveLength(0);
});
