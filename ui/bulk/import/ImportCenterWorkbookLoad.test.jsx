import { afterEach, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import ImportCenter from './ImportCenter.jsx';

// The workbook library is larger than the whole Import Data page: it loads with the first
// spreadsheet, not with the page.
const library = vi.hoisted(() => ({ loaded: false }));
vi.mock('xlsx', async (importOriginal) => {
  library.loaded = true;
  return importOriginal();
});

afterEach(() => {
  cleanup();
  resetPlatform();
});

test('the page opens without the workbook library and loads it for the first spreadsheet dropped', async () => {
  installFakePlatform();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  const onDataLoaded = vi.fn();
  const { container } = render(<ImportCenter onDataLoaded={onDataLoaded} onPhotosLoaded={() => {}} />);
  expect(screen.getByText('Drop Excel or CSV here')).toBeTruthy();
  expect(library.loaded).toBe(false);

  const input = container.querySelector('[data-zone="spreadsheet"] input');
  fireEvent.change(input, { target: { files: [new File(['Name,Roll\nAsha,1\n'], 'Class 5.csv', { type: 'text/csv' })] } });
  await screen.findByText('Records Found');
  expect(library.loaded).toBe(true);
  expect(onDataLoaded).toHaveBeenCalledWith([{ Name: 'Asha', Roll: '1', plix_id: 'rec_Class 5_0' }]);
});
