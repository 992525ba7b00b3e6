import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import PrintCenter from './PrintCenter.jsx';


const portraitDesign = { name: 'Card', orientation: 'portrait', dimensions: { width: 350, height: 500 }, front: { elements: [] }, back: { elements: [] } };
const PNG = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);

let platform;
beforeEach(() => {
  platform = installFakePlatform();
  vi.spyOn(window, 'alert').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  // jsdom has no intersection observer: the preview frames stay at "Page Loading...".
  vi.stubGlobal('IntersectionObserver', class { observe() {} disconnect() {} unobserve() {} });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  resetPlatform();
});

async function mount(props = {}) {
  const view = render(<PrintCenter data={[]} design={portraitDesign} {...props} />);
  await act(async () => {}); // the first record preparation and the folder listing
  return view;
}

const text = (container) => container.textContent;
const input = (container, name) => container.querySelector(`input[name="${name}"]`);
const zoomField = () => screen.getByLabelText('Zoom');

test('no records: 0 cards on 1 page, "1 Sh.", the banner and the copies total agree', async () => {
  const { container } = await mount();
  expect(screen.getByTestId('print-counter').textContent).toBe('🗂️0 Cards|1 Pages');
  expect(screen.getByText('🔄 Both Sides (1 Sh.)')).toBeTruthy();
  expect(text(container)).toContain('Tip for batch printing (0 cards / 1 pages): Mode: Double-Sided (Manual Duplex)');
  expect(text(container)).toContain('Total: 0 × 1 = 0 cards');
  expect(screen.getByText('A4-GRID')).toBeTruthy();
  expect(container.querySelectorAll('.sheet-container .sheet-caption')).toHaveLength(1);
});

test('records and copies: counts follow the applied copies, "Applying" shows while they are pending', async () => {
  const data = Array.from({ length: 11 }, (_, i) => ({ Name: `P${i}`, plix_id: `rec_x_${i}` }));
  const { container } = await mount({ data });
  await waitFor(() => expect(screen.getByTestId('print-counter').textContent).toBe('🗂️11 Cards|2 Pages'));
  vi.useFakeTimers();
  fireEvent.change(input(container, 'copies'), { target: { value: '3' } });
  expect(input(container, 'copies').value).toBe('3');
  expect(text(container)).toContain('⏳ Applying 3 copies...');
  expect(text(container)).toContain('Total: 11 × 1 = 11 cards');
  await act(async () => {
    vi.advanceTimersByTime(799);
  });
  expect(text(container)).toContain('⏳ Applying 3 copies...');
  await act(async () => {
    vi.advanceTimersByTime(1);
  });
  vi.useRealTimers();
  expect(text(container)).not.toContain('Applying');
  expect(text(container)).toContain('Total: 11 × 3 = 33 cards');
  await waitFor(() => expect(screen.getByTestId('print-counter').textContent).toBe('🗂️33 Cards|4 Pages'));
  expect(screen.getByText('🔄 Both Sides (4 Sh.)')).toBeTruthy();
});

test.each([
  ['', 70], ['5', 20], ['500', 200],
])('typing "%s" in the zoom field gives %i per cent', async (typed, percent) => {
  await mount();
  fireEvent.change(zoomField(), { target: { value: typed } });
  expect(zoomField().value).toBe(String(percent));
  expect(document.querySelector('.sheets-zoom-container').style.transform).toBe(`scale(${percent / 100})`);
});

test('four "Zoom Out" from the start give 30 %, and it stops at 20 %', async () => {
  await mount();
  expect(zoomField().value).toBe('70');
  for (let i = 0; i < 4; i += 1) fireEvent.click(screen.getByLabelText('Zoom Out'));
  expect(zoomField().value).toBe('30');
  for (let i = 0; i < 3; i += 1) fireEvent.click(screen.getByLabelText('Zoom Out'));
  expect(zoomField().value).toBe('20');
});

test('a layout change puts typed margins and gaps back to the layout\'s defaults', async () => {
  const { container } = await mount();
  fireEvent.change(input(container, 'marginTop'), { target: { value: '3' } });
  fireEvent.change(input(container, 'gapY'), { target: { value: '9' } });
  expect(input(container, 'marginTopBack').placeholder).toBe('Same as Front (3)');
  fireEvent.click(container.querySelector('[data-layout="layout-4x6"]'));
  expect([input(container, 'marginTop').value, input(container, 'gapX').value, input(container, 'gapY').value]).toEqual(['0', '4', '4']);
  fireEvent.change(input(container, 'marginTop'), { target: { value: '2.5' } });
  fireEvent.click(container.querySelector('[data-layout="a4-grid"]'));
  expect([input(container, 'marginTop').value, input(container, 'gapX').value, input(container, 'gapY').value]).toEqual(['0', '15', '1.5']);
  expect(screen.getByText('90°').className).toContain('active');
  expect(container.querySelector('[data-layout="a4-grid"]').className).toBe('layout-option active');
});

test('labels follow the view: the single-side button names the back only in the Standard view on the Back tab', async () => {
  const { container } = await mount({ data: [{ Name: 'A', plix_id: 'rec_a_0' }] });
  expect(screen.getByText('📄 Single Side (Front)')).toBeTruthy();
  fireEvent.click(screen.getByText('Back'));
  expect(screen.getByText('📄 Single Side (Back)')).toBeTruthy();
  expect(container.querySelector('.sheet-caption').textContent).toBe('SHEET 1 OF 1 (BACK SIDE)');
  fireEvent.click(screen.getByText('📄 Single Side'));
  expect(text(container)).toContain('Mode: Single-Sided (BACK)');
  fireEvent.click(screen.getByText('📑 Side-by-Side'));
  expect(screen.getByText('📄 Single Side (Front)')).toBeTruthy();
  expect(text(container)).toContain('Mode: Single-Sided (BACK)');
  expect(text(container)).toContain('🟣 Right: Back Side (Mirrored Alignment)');
  fireEvent.click(screen.getByText('🔄 3D Flip'));
  fireEvent.click(screen.getByTitle('Click to Flip Sheet'));
  expect(text(container)).toContain('Viewing Back (Flip to Front)');
  expect(text(container)).toContain('Currently Showing: 🟣 BACK SIDE (Click Sheet or Button to Flip)');
  fireEvent.click(screen.getByTitle('Toggle slot number tags on cards (these tags will never print)'));
  expect(text(container)).toContain('Slot Tags: OFF');
});

test('a folder of which nothing could be read: folder mode, 0 cards, the print buttons off', async () => {
  const folder = `${platform.documentDir}/PLIX CARDWRIGHT/Generated Cards/Broken`;
  platform.files.write(`${folder}/a_front.png`, new TextEncoder().encode('not a picture'));
  const { container } = await mount({ data: [{ Name: 'Session', plix_id: 'rec_s_0' }], initialFolder: folder });
  await waitFor(() => expect(text(container)).toContain('0 Cards Loaded'));
  expect(screen.getByTestId('print-counter').textContent).toBe('🗂️0 Cards|1 Pages');
  expect(screen.getByText('🔄 Both Sides (1 Sh.)').closest('button').disabled).toBe(true);
  expect(screen.getByText('📄 Single Side (Front)').closest('button').disabled).toBe(true);
});

test('"Refresh" and clearing keep the layout and tuning, and draw the sheets anew', async () => {
  const folder = `${platform.documentDir}/PLIX CARDWRIGHT/Generated Cards/SchoolA`;
  platform.files.write(`${folder}/1_front.png`, PNG);
  const onClearFolder = vi.fn();
  const { container } = await mount({ initialFolder: folder, onClearFolder });
  await waitFor(() => expect(text(container)).toContain('1 Cards Loaded'));
  fireEvent.click(container.querySelector('[data-layout="pvc-direct"]'));
  fireEvent.change(input(container, 'cardMarginX'), { target: { value: '2' } });
  const before = container.querySelector('.print-header');
  fireEvent.click(screen.getByText('Refresh'));
  expect(container.querySelector('.print-header')).not.toBe(before);
  expect(text(container)).toContain('1 Cards Loaded');
  expect(input(container, 'cardMarginX').value).toBe('2');
  fireEvent.click(screen.getByText('Reset to Session'));
  await act(async () => {});
  expect(onClearFolder).toHaveBeenCalledTimes(1);
  expect(text(container)).toContain('Print Source Selection');
  expect(screen.getByText('PVC-DIRECT')).toBeTruthy();
});
