import { afterEach, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import Dashboard from './Dashboard.jsx';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const records = (count) =>
  Array.from({ length: count }, (_, i) => ({ Name: `Person ${i}`, Class: i === 1 ? '' : '5', plix_id: `rec_s_${i}` }));

function show(props) {
  const calls = { setActiveTab: vi.fn(), onClearRecords: vi.fn(), onClearPhotos: vi.fn(), onNewTemplate: vi.fn() };
  render(<Dashboard {...calls} {...props} />);
  return calls;
}

test('no records: the empty state, no table and no "Clear Records"; photos alone still offer "Clear Photos"', () => {
  const calls = show({ importedPhotos: [{ id: 'p' }] });
  expect(screen.getByText('No Data Imported Yet')).toBeTruthy();
  expect(document.querySelector('table')).toBeNull();
  expect(screen.queryByText(/Clear Records/)).toBeNull();
  expect(screen.getByText(/Clear Photos \(1\)/)).toBeTruthy();
  fireEvent.click(within(document.querySelector('.dashboard-empty')).getByRole('button'));
  expect(calls.setActiveTab).toHaveBeenCalledWith('data');
});

test('records of different columns: first five distinct keys, never plix_id; "-" for missing or empty', () => {
  const data = [
    { A: 'a0', B: 'b0', plix_id: 'rec_x_0' },
    { C: 'c1', A: '', D: 'd1', E: 'e1', F: 'f1', plix_id: 'rec_x_1' },
  ];
  show({ importedData: data });
  expect([...document.querySelectorAll('th')].map((th) => th.textContent)).toEqual(['A', 'B', 'C', 'D', 'E']);
  expect([...document.querySelectorAll('tbody tr')].map((tr) => [...tr.children].map((td) => td.textContent))).toEqual([
    ['a0', 'b0', '-', '-', '-'],
    ['-', '-', 'c1', 'd1', 'e1'],
  ]);
});

test.each([
  [6, 6, false],
  [7, 6, true],
])('%i records: %i rows, footer %s', (count, rows, footer) => {
  show({ importedData: records(count) });
  expect(document.querySelectorAll('tbody tr')).toHaveLength(rows);
  expect(screen.queryByText(`Showing first 6 of ${count} records.`) !== null).toBe(footer);
});

test('1234 records count as "1,234"; five templates show four rows, the rest line and PORTRAIT by default', () => {
  show({
    importedData: records(1234),
    savedTemplates: [{ name: 'T1' }, { name: 'T2', orientation: 'landscape' }, { name: 'T3' }, { name: 'T4' }, { name: 'T5' }],
  });
  expect(screen.getByText('1,234')).toBeTruthy();
  const badges = [...document.querySelectorAll('.template-orientation-badge')].map((b) => b.textContent);
  expect(badges).toEqual(['PORTRAIT', 'LANDSCAPE', 'PORTRAIT', 'PORTRAIT']);
  expect(screen.getByText('And 1 more templates saved.')).toBeTruthy();
});

test.each([
  [false, 0],
  [true, 1],
])('clearing records after answering %s calls back %i times', async (answer, times) => {
  vi.spyOn(window, 'confirm').mockReturnValue(answer);
  const calls = show({ importedData: records(2), importedPhotos: [{ id: 'p' }] });
  fireEvent.click(screen.getByText(/Clear Records \(2\)/));
  await waitFor(() => expect(window.confirm).toHaveBeenCalledWith('Are you sure you want to clear all imported records?'));
  await new Promise((resolve) => setTimeout(resolve, 0));
  expect(calls.onClearRecords).toHaveBeenCalledTimes(times);
  expect(calls.onClearPhotos).not.toHaveBeenCalled();
});

test('"Create New Template" calls onNewTemplate, or opens the designer when none is given', () => {
  const calls = show({});
  fireEvent.click(screen.getByText('Create New Template'));
  expect(calls.onNewTemplate).toHaveBeenCalledOnce();
  cleanup();
  const setActiveTab = vi.fn();
  render(<Dashboard setActiveTab={setActiveTab} />);
  fireEvent.click(screen.getByText('Create New Template'));
  expect(setActiveTab).toHaveBeenCalledWith('designer');
});
