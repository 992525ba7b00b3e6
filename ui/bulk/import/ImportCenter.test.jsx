import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import * as XLSX from 'xlsx';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import ImportCenter from './ImportCenter.jsx';
import { photoPicture } from '../../model/recordPhoto.js';

let alerts;
beforeEach(() => {
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => alerts.push(text));
  for (const level of ['log', 'warn', 'error']) vi.spyOn(console, level).mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  resetPlatform();
  vi.restoreAllMocks();
});

function xlsxBytes(rows) {
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(rows), 'S');
  return new Uint8Array(XLSX.write(workbook, { type: 'array', bookType: 'xlsx' }));
}

const people = (n) => [['Name', 'Roll'], ...Array.from({ length: n }, (_, i) => [`P${i}`, i + 1])];

function dropSpreadsheet(container, file) {
  const input = container.querySelector('[data-zone="spreadsheet"] input');
  fireEvent.change(input, { target: { files: [file] } });
}

function mount(props = {}) {
  const onDataLoaded = vi.fn();
  const onPhotosLoaded = vi.fn();
  const view = render(<ImportCenter onDataLoaded={onDataLoaded} onPhotosLoaded={onPhotosLoaded} {...props} />);
  return { ...view, onDataLoaded, onPhotosLoaded };
}

test('a dropped spreadsheet fills the preview, reaches the root and is copied into "Data"', async () => {
  const fake = installFakePlatform();
  const { container, onDataLoaded } = mount();
  const bytes = xlsxBytes(people(9));
  dropSpreadsheet(container, new File([bytes], 'Class 10.xlsx'));

  await screen.findByText('Records Found');
  expect(screen.getByRole('heading', { name: 'Class 10.xlsx' })).toBeTruthy();
  expect(onDataLoaded).toHaveBeenCalledTimes(1);
  const records = onDataLoaded.mock.calls[0][0];
  expect(records).toHaveLength(9);
  expect(records[8]).toEqual({ Name: 'P8', Roll: '9', plix_id: 'rec_Class 10_8' });
  expect(container.querySelectorAll('tbody tr')).toHaveLength(8);
  expect(screen.getByText('Showing first 8 of 9 records. All data will be used for generation.')).toBeTruthy();

  await screen.findByText('Saved to Data Folder');
  const copy = fake.files.read(`${fake.documentDir}/PLIX CARDWRIGHT/Data/Class 10.xlsx`);
  expect(Array.from(copy)).toEqual(Array.from(bytes));
});

test('an unreadable spreadsheet is named in an alert and the loaded records stay', async () => {
  installFakePlatform();
  const { container, onDataLoaded } = mount();
  dropSpreadsheet(container, new File([xlsxBytes(people(2))], 'good.xlsx'));
  await screen.findByText('Records Found');

  dropSpreadsheet(container, new File(['Name,Roll\nAsha,1\n'], 'renamed.xlsx'));
  await waitFor(() => expect(alerts).toHaveLength(1));
  expect(alerts[0]).toBe('"renamed.xlsx" could not be read: it is named .xlsx but holds plain text.');
  expect(onDataLoaded).toHaveBeenCalledTimes(1);
  expect(screen.getByText('P1')).toBeTruthy();
});

test('a workbook whose first sheet is empty is named in an alert and changes no records', async () => {
  installFakePlatform();
  const { container, onDataLoaded } = mount();
  dropSpreadsheet(container, new File([xlsxBytes([])], 'blank.xlsx'));
  await waitFor(() => expect(alerts).toEqual(['"blank.xlsx" has no rows.']));
  expect(onDataLoaded).not.toHaveBeenCalled();
});

test('in a plain browser the import works and no badge shows', async () => {
  const { container, onDataLoaded } = mount();
  dropSpreadsheet(container, new File(['Name\nAsha\n'], 'list.csv', { type: 'text/csv' }));
  await screen.findByText('Records Found');
  expect(onDataLoaded.mock.calls[0][0]).toEqual([{ Name: 'Asha', plix_id: 'rec_list_0' }]);
  await waitFor(() => expect(console.error).toHaveBeenCalledWith('Excel Save: FAILED —', expect.anything()));
  expect(screen.queryByText('Saved to Data Folder')).toBeNull();
});

test('"Reset Data" empties the preview and the name but keeps the root\'s records and the badge', async () => {
  installFakePlatform();
  const { container, onDataLoaded } = mount();
  dropSpreadsheet(container, new File([xlsxBytes(people(2))], 'a.xlsx'));
  await screen.findByText('Saved to Data Folder');
  fireEvent.click(screen.getByRole('button', { name: /Reset Data/ }));
  expect(screen.queryByText('Records Found')).toBeNull();
  expect(screen.getByRole('heading', { name: 'Drop Excel or CSV here' })).toBeTruthy();
  expect(screen.getByText('Saved to Data Folder')).toBeTruthy();
  expect(onDataLoaded).toHaveBeenCalledTimes(1);
});

test('a saved spreadsheet reloads with the photos of its dataset folder', async () => {
  const fake = installFakePlatform();
  const root = `${fake.documentDir}/PLIX CARDWRIGHT`;
  fake.files.write(`${root}/Data/Class 10.xlsx`, xlsxBytes(people(2)));
  fake.files.write(`${root}/Data/notes.txt`, 'x');
  fake.files.write(`${root}/Photos/Class 10/P0.jpg`, new Uint8Array([1, 2, 3]));
  fake.files.write(`${root}/Photos/Class 10/P1.webp`, new Uint8Array([4]));
  fake.files.write(`${root}/Photos/Class 10/readme.txt`, 'x');
  fake.files.write(`${root}/Photos/other.jpg`, new Uint8Array([5]));
  const { onDataLoaded, onPhotosLoaded } = mount();

  const selector = await screen.findByRole('combobox', { name: 'Saved data files' });
  expect(within(selector).getAllByRole('option').map((o) => o.textContent)).toEqual([
    '-- Select Saved School Excel --', '📂 Class 10.xlsx',
  ]);
  fireEvent.change(selector, { target: { value: 'Class 10.xlsx' } });

  await waitFor(() => expect(onPhotosLoaded).toHaveBeenCalledTimes(1));
  expect(onDataLoaded.mock.calls[0][0].map((r) => r.plix_id)).toEqual(['rec_Class 10_0', 'rec_Class 10_1']);
  const photos = onPhotosLoaded.mock.calls[0][0];
  expect(photos.map(({ name, status, idMatched, savedPath }) => ({ name, status, idMatched, savedPath }))).toEqual([
    { name: 'P0.jpg', status: 'Disk Loaded', idMatched: 'P0', savedPath: `${root}/Photos/Class 10/P0.jpg` },
    { name: 'P1.webp', status: 'Disk Loaded', idMatched: 'P1', savedPath: `${root}/Photos/Class 10/P1.webp` },
  ]);
  // Reloaded photos are held by their path; their picture is read from the file when needed.
  expect(photos.map(({ preview, original }) => [preview, original])).toEqual([[null, null], [null, null]]);
  await expect(photoPicture(photos[0])).resolves.toBe('data:image/jpeg;base64,AQID');
  await expect(photoPicture(photos[1])).resolves.toBe('data:image/webp;base64,BA==');
  expect(screen.getByText('Saved to Data Folder')).toBeTruthy();

  // The gallery shows reloaded photos as centred and on disk.
  fireEvent.click(screen.getByRole('tab', { name: /AI Photo Import/ }));
  await screen.findByText('Processed Assets');
  expect(screen.getAllByText('CENTERED')).toHaveLength(2);
  expect(screen.getAllByText('✓ Disk')).toHaveLength(2);
});

test('without a dataset folder every photo directly in "Photos" is taken', async () => {
  const fake = installFakePlatform();
  const root = `${fake.documentDir}/PLIX CARDWRIGHT`;
  fake.files.write(`${root}/Data/list.csv`, 'Name\nAsha\n');
  fake.files.write(`${root}/Photos/Asha.PNG`, new Uint8Array([1]));
  const { onPhotosLoaded } = mount();
  fireEvent.change(await screen.findByRole('combobox'), { target: { value: 'list.csv' } });
  await waitFor(() => expect(onPhotosLoaded).toHaveBeenCalled());
  const [photo] = onPhotosLoaded.mock.calls[0][0];
  expect(photo).toMatchObject({ name: 'Asha.PNG', savedPath: `${root}/Photos/Asha.PNG` });
  await expect(photoPicture(photo)).resolves.toBe('data:image/png;base64,AQ==');
});

test('a saved file deleted since the list was read is reported with its full path', async () => {
  const fake = installFakePlatform();
  const path = `${fake.documentDir}/PLIX CARDWRIGHT/Data/gone.xlsx`;
  fake.files.write(path, xlsxBytes(people(1)));
  const { onDataLoaded } = mount();
  const selector = await screen.findByRole('combobox');
  // The file goes away behind the page's back.
  await act(() => fake.invoke('plugin:fs|remove', { path }));
  fireEvent.change(selector, { target: { value: 'gone.xlsx' } });
  await waitFor(() => expect(alerts).toEqual([`File not found: ${path}`]));
  expect(onDataLoaded).not.toHaveBeenCalled();
});

test('a saved file that cannot be read is reported as an error loading the file', async () => {
  const fake = installFakePlatform();
  fake.files.write(`${fake.documentDir}/PLIX CARDWRIGHT/Data/empty.xls`, new Uint8Array(0));
  mount();
  fireEvent.change(await screen.findByRole('combobox'), { target: { value: 'empty.xls' } });
  await waitFor(() => expect(alerts).toEqual(['Error loading file: "empty.xls" could not be read: the file is empty.']));
});

test('"Clear Gallery" asks first; No keeps the photos, Yes empties them', async () => {
  const fake = installFakePlatform({ dialogAnswers: [false, true] });
  const root = `${fake.documentDir}/PLIX CARDWRIGHT`;
  fake.files.write(`${root}/Data/a.csv`, 'Name\nAsha\n');
  fake.files.write(`${root}/Photos/Asha.jpg`, new Uint8Array([1]));
  const { onPhotosLoaded } = mount();
  fireEvent.change(await screen.findByRole('combobox'), { target: { value: 'a.csv' } });
  await waitFor(() => expect(onPhotosLoaded).toHaveBeenCalledTimes(1));
  fireEvent.click(screen.getByRole('tab', { name: /AI Photo Import/ }));

  fireEvent.click(await screen.findByRole('button', { name: /Clear Gallery/ }));
  await waitFor(() => expect(fake.questions).toHaveLength(1));
  expect(fake.questions[0].message).toBe('Clear all processed photos?');
  expect(onPhotosLoaded).toHaveBeenCalledTimes(1);

  fireEvent.click(screen.getByRole('button', { name: /Clear Gallery/ }));
  await waitFor(() => expect(onPhotosLoaded).toHaveBeenCalledTimes(2));
  expect(onPhotosLoaded.mock.calls[1][0]).toEqual([]);
  expect(screen.queryByText('Processed Assets')).toBeNull();
  expect(fake.files.read(`${root}/Photos/Asha.jpg`)).toBeTruthy();
});
