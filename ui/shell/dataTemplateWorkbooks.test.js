import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import * as XLSX from 'xlsx';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import { DATA_TEMPLATE_KINDS, buildDataTemplateWorkbook, downloadDataTemplate } from './dataTemplateWorkbooks.js';

vi.mock('xlsx', async (importOriginal) => {
  const original = await importOriginal();
  return { ...original, writeFile: vi.fn() };
});

const HEADERS = {
  school: ['Name', 'Father Name', 'Mother Name', 'DOB', 'Blood Group', 'Mobile', 'Address', 'Class', 'Section', 'Roll No', 'Photo'],
  company: ['Employee Name', 'Designation', 'Department', 'Employee ID', 'Joining Date', 'DOB', 'Blood Group', 'Mobile', 'Email', 'Address', 'Photo'],
  visitor: ['Visitor Name', 'Company', 'Designation', 'Purpose', 'Date', 'Pass Type', 'Mobile', 'Email', 'Address', 'Photo'],
  corporate: ['Employee Name', 'Designation', 'Employee ID', 'Joining Date', 'DOB', 'Blood Group', 'Mobile', 'Email', 'Address', 'Photo'],
};

function rowsOf(bytes) {
  const book = XLSX.read(bytes, { type: 'array' });
  expect(book.SheetNames).toEqual(['Data']);
  return { rows: XLSX.utils.sheet_to_json(book.Sheets.Data, { header: 1 }), sheet: book.Sheets.Data };
}

beforeEach(() => {
  vi.spyOn(window, 'alert').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  resetPlatform();
  vi.restoreAllMocks();
  XLSX.writeFile.mockReset();
});

test('the four kinds, in button order', () => {
  expect(DATA_TEMPLATE_KINDS.map((k) => [k.kind, k.fileName])).toEqual([
    ['school', 'School_ID_Card_Data_Template.xlsx'],
    ['company', 'Company_Employee_ID_Data_Template.xlsx'],
    ['visitor', 'Visitor_Pass_Data_Template.xlsx'],
    ['corporate', 'Corporate_ID_Data_Template.xlsx'],
  ]);
});

describe.each(Object.keys(HEADERS))('the %s workbook saved where the user chooses', (kind) => {
  test('one sheet "Data", row 1 exactly the headers as text, nothing else', async () => {
    const path = `/home/user/Documents/out/${kind}.xlsx`;
    const platform = installFakePlatform({ dialogAnswers: [path] });
    platform.files.mkdir('/home/user/Documents/out');
    await downloadDataTemplate(kind);
    const { fileName } = DATA_TEMPLATE_KINDS.find((k) => k.kind === kind);
    expect(platform.dialogs).toEqual([
      { type: 'save', options: { defaultPath: fileName, filters: [{ name: 'Excel', extensions: ['xlsx'] }] } },
    ]);
    const { rows, sheet } = rowsOf(platform.files.read(path));
    expect(rows).toEqual([HEADERS[kind]]);
    expect(sheet['!ref']).toBe(`A1:${XLSX.utils.encode_col(HEADERS[kind].length - 1)}1`);
    expect(Object.keys(sheet).filter((k) => !k.startsWith('!')).every((k) => sheet[k].t === 's')).toBe(true);
    expect(window.alert).toHaveBeenCalledWith(`Template saved successfully! ✅\nSaved to: ${path}`);
  });
});

test('a cancelled dialog writes nothing and shows nothing', async () => {
  const platform = installFakePlatform({ dialogAnswers: [null] });
  const before = platform.files.list();
  await downloadDataTemplate('visitor');
  expect(platform.files.list()).toEqual(before);
  expect(window.alert).not.toHaveBeenCalled();
  expect(XLSX.writeFile).not.toHaveBeenCalled();
});

test('in a plain browser, and when the write fails, the workbook becomes a browser download', async () => {
  await downloadDataTemplate('school');
  expect(XLSX.writeFile).toHaveBeenCalledWith(expect.anything(), 'School_ID_Card_Data_Template.xlsx');
  expect(XLSX.utils.sheet_to_json(XLSX.writeFile.mock.calls[0][0].Sheets.Data, { header: 1 })).toEqual([HEADERS.school]);

  const platform = installFakePlatform({ dialogAnswers: ['/home/user/Documents/missing-folder/x.xlsx'] });
  await downloadDataTemplate('corporate');
  expect(platform.files.exists('/home/user/Documents/missing-folder/x.xlsx')).toBe(false);
  expect(XLSX.writeFile).toHaveBeenLastCalledWith(expect.anything(), 'Corporate_ID_Data_Template.xlsx');
  expect(window.alert).not.toHaveBeenCalled();
});

test('a failing browser download is reported', async () => {
  XLSX.writeFile.mockImplementation(() => {
    throw new Error('blocked');
  });
  await downloadDataTemplate('company');
  expect(window.alert).toHaveBeenCalledWith('Failed to save template: blocked');
});

test('an unknown kind is refused', () => {
  expect(() => buildDataTemplateWorkbook('alien')).toThrow('Unknown data template');
});
