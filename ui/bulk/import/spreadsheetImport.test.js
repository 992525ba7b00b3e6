import { describe, expect, test } from 'vitest';
import * as XLSX from 'xlsx';
import { readSpreadsheet, sanitizeBaseName, SpreadsheetReadError, isSavedDataFileName } from './spreadsheetImport.js';

// Small real workbooks written with the library itself, as an office suite would save them.
function workbookBytes(sheets, bookType = 'xlsx') {
  const workbook = XLSX.utils.book_new();
  for (const [name, rows, edit] of sheets) {
    const sheet = XLSX.utils.aoa_to_sheet(rows, { cellDates: true });
    edit?.(sheet);
    XLSX.utils.book_append_sheet(workbook, sheet, name);
  }
  return new Uint8Array(XLSX.write(workbook, { type: 'array', bookType }));
}

const utf8 = (text) => new TextEncoder().encode(text);

describe('sanitizeBaseName', () => {
  test.each([
    ['Class 10.xlsx', 'Class 10'],
    ['a.b.csv', 'a.b'],
    ['no extension', 'no extension'],
    ['.xlsx', ''],
    ['a:b?.csv', 'ab'],
    ['<x>"y"|z*.xls', 'xyz'],
    ['back\\slash.csv', 'backslash'],
    ['  padded  .xlsx', 'padded'],
    ['dir.v1/file', 'dir.v1file'],
    ['...xlsx', '..'],
  ])('%s gives %s', (name, base) => {
    expect(sanitizeBaseName(name)).toBe(base);
  });
});

test.each([
  ['a.xlsx', true], ['A.XLS', true], ['b.Csv', true], ['c.ods', false], ['xlsx', false], ['d.xlsx.bak', false],
])('saved data file %s: %s', (name, saved) => {
  expect(isSavedDataFileName(name)).toBe(saved);
});

describe('records and ids', () => {
  test('ids run without gaps past a blank row, in sheet order', () => {
    const bytes = workbookBytes([['S', [['Name', 'Class'], ['Asha', '10-A'], ['Ravi', '10-A'], [], ['Mina', '10-B']]]]);
    const { header, records } = readSpreadsheet(bytes, 'Class 10-A.xlsx');
    expect(header).toEqual(['Name', 'Class']);
    expect(records).toEqual([
      { Name: 'Asha', Class: '10-A', plix_id: 'rec_Class 10-A_0' },
      { Name: 'Ravi', Class: '10-A', plix_id: 'rec_Class 10-A_1' },
      { Name: 'Mina', Class: '10-B', plix_id: 'rec_Class 10-A_2' },
    ]);
    // No hidden row number travels with a record, enumerable or not.
    expect(Object.getOwnPropertyNames(records[0])).toEqual(['Name', 'Class', 'plix_id']);
  });

  test.each([
    ['a:b?.csv', 'rec_ab_0'],
    ['.csv', 'rec__0'],
  ])('a file named %s gives ids like %s', (name, id) => {
    expect(readSpreadsheet(utf8('Name\nAsha\n'), name).records[0].plix_id).toBe(id);
  });

  test('repeated and blank headers get the library keys; a plix_id column is replaced', () => {
    const rows = [['Name', 'Name', null, 'plix_id'], ['Asha', 'Rao', 'x', 'mine']];
    const { header, records } = readSpreadsheet(workbookBytes([['S', rows]]), 'list.xlsx');
    expect(header).toEqual(['Name', 'Name', '', 'plix_id']);
    expect(records).toEqual([{ Name: 'Asha', Name_1: 'Rao', __EMPTY: 'x', plix_id: 'rec_list_0' }]);
  });

  test('an empty cell gives no key, every value is text', () => {
    const { records } = readSpreadsheet(workbookBytes([['S', [['Name', 'Age'], ['Asha', 15], ['Ravi']]]]), 'a.xlsx');
    expect(records).toEqual([{ Name: 'Asha', Age: '15', plix_id: 'rec_a_0' }, { Name: 'Ravi', plix_id: 'rec_a_1' }]);
  });

  test('each header cell\'s key is the key its column has in the records: repeated and blank titles', () => {
    const header = ['Mobile', null, 'Mobile', 'Mobile_1', null, 'Name'];
    const { keys, records } = readSpreadsheet(workbookBytes([['S', [header, ['a', 'b', 'c', 'd', 'e', 'f']]]]), 'k.xlsx');
    expect(keys).toEqual(['Mobile', '__EMPTY', 'Mobile_1', 'Mobile_1_1', '__EMPTY_1', 'Name']);
    const { plix_id: _, ...cells } = records[0];
    expect(keys.map((key) => cells[key])).toEqual(['a', 'b', 'c', 'd', 'e', 'f']);
  });

  test('only the first worksheet is read', () => {
    const bytes = workbookBytes([['First', [['A'], ['1']]], ['Second', [['B'], ['2'], ['3']]]]);
    expect(readSpreadsheet(bytes, 'two.xlsx').records).toEqual([{ A: '1', plix_id: 'rec_two_0' }]);
  });

  test('a header row alone gives an empty list; a sheet without rows gives nothing', () => {
    expect(readSpreadsheet(workbookBytes([['S', [['Name', 'Class']]]]), 'h.xlsx')).toEqual({ header: ['Name', 'Class'], keys: ['Name', 'Class'], records: [] });
    expect(readSpreadsheet(workbookBytes([['S', []]]), 'blank.xlsx')).toBeNull();
  });
});

describe('cell texts in each file type', () => {
  // Local midnight: the library stores it as the whole day 5 January, as Excel does, in every time zone.
  const date = new Date(2024, 0, 5);
  const rows = [
    ['Id', 'Shown', 'Born', 'Typed'],
    [987654321012, 1234, date, '1.5e3'],
    [1, 2, date, '2024/1/5'],
    [1, 2, date, '5-1-2024'],
    [1, 2, date, '05.01.2024'],
    [1, 2, date, '5 1 2024'],
    [1, 2, date, '5/1/24'],
    [1, 2, date, '2024-13-45'],
  ];
  const groupThousands = (sheet) => { sheet.B2.z = '#,##0'; };

  test.each(['xlsx', 'biff8'])('%s: full digits, grouped numbers kept, dates day first', (bookType) => {
    const bytes = workbookBytes([['S', rows, groupThousands]], bookType);
    const { records } = readSpreadsheet(bytes, bookType === 'xlsx' ? 'd.xlsx' : 'd.xls');
    expect(records[0]).toMatchObject({ Id: '987654321012', Shown: '1,234', Born: '05/01/2024', Typed: '1500' });
    expect(records.map((r) => r.Typed).slice(1)).toEqual([
      '05/01/2024', '05/01/2024', '05/01/2024', '05/01/2024', '5/1/24', '45/13/2024',
    ]);
  });

  test.each([
    ['with a byte-order mark', '\uFEFF'],
    ['without a byte-order mark', ''],
  ])('CSV as UTF-8 %s, cells as typed, dates day first', (_, bom) => {
    const csv = `${bom}Name,Roll,Born,Big\nÄsha Ñandú,00123,13/02/2001,1.23457E+11\nराहुल,7,5.6.2024,x\n, ,\nLi,8,2024-1-5,5/1/24\n`;
    const { header, records } = readSpreadsheet(utf8(csv), 'kids.csv');
    expect(header).toEqual(['Name', 'Roll', 'Born', 'Big']);
    expect(records.map(({ Name, Roll, Born, Big }) => [Name, Roll, Born, Big])).toEqual([
      ['Äsha Ñandú', '00123', '13/02/2001', '123457000000'],
      ['राहुल', '7', '05/06/2024', 'x'],
      [undefined, ' ', undefined, undefined],
      ['Li', '8', '05/01/2024', '5/1/24'],
    ]);
  });

  test('a CSV that is not UTF-8 is read as a Windows single-byte export', () => {
    const bytes = new Uint8Array([...utf8('Name\nJos'), 0xe9, 0x0a]);
    expect(readSpreadsheet(bytes, 'old.csv').records[0].Name).toBe('José');
  });
});

describe('files the library reads though they look unusual', () => {
  test.each(['biff2', 'biff3', 'biff4'])('an Excel 2.x to 4.0 workbook (%s) saved as .xls', (bookType) => {
    const bytes = workbookBytes([['S', [['Name', 'Roll'], ['Asha', 7]]]], bookType);
    expect(bytes[0]).toBe(0x09);
    expect(readSpreadsheet(bytes, 'old.xls').records).toEqual([{ Name: 'Asha', Roll: '7', plix_id: 'rec_old_0' }]);
  });

  test('a CSV of a lone number per line, with a blank line between', () => {
    expect(readSpreadsheet(utf8('1\r\n\r\n1\r\n'), 'tiny.csv')).toEqual({
      header: ['1'], keys: ['1'], records: [{ 1: '1', plix_id: 'rec_tiny_0' }],
    });
  });
});

describe('files that cannot be read', () => {
  const encrypted = () => {
    const container = XLSX.CFB.utils.cfb_new();
    XLSX.CFB.utils.cfb_add(container, '/EncryptionInfo', new Uint8Array([4, 0, 4, 0, 0x40, 0, 0, 0, ...new Array(200).fill(0)]));
    XLSX.CFB.utils.cfb_add(container, '/EncryptedPackage', new Uint8Array(4096));
    return new Uint8Array(XLSX.CFB.write(container, { type: 'array' }));
  };
  const xlsx = () => workbookBytes([['S', [['A'], ['1']]]]);

  test.each([
    ['empty.xlsx', () => new Uint8Array(0), /empty/],
    ['blank.csv', () => utf8(' \r\n\n'), /empty/],
    ['renamed.xlsx', () => utf8('Name,Class\nAsha,10\n'), /named \.xlsx but holds plain text/],
    ['renamed.xls', () => utf8('Name,Class\nAsha,10\n'), /named \.xls but holds plain text/],
    ['workbook.csv', xlsx, /named \.csv but holds an \.xlsx workbook/],
    ['locked.xlsx', encrypted, /password/],
    ['cut.xlsx', () => xlsx().slice(0, 300), /^the file is damaged or not a spreadsheet$/],
    ['image.xlsx', () => new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0, 0, 0, 0]), /named \.xlsx but holds binary data/],
  ])('%s', (name, makeBytes, reason) => {
    let error;
    try {
      readSpreadsheet(makeBytes(), name);
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(SpreadsheetReadError);
    expect(error.fileName).toBe(name);
    expect(error.reason).toMatch(reason);
    expect(error.message).toContain(`"${name}"`);
  });
});
