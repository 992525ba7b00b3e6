// Numbers written into records keep Latin digits on a machine whose locale has its own:
// the import runs in a separate Node process started under that locale.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test } from 'vitest';

const importScript = `
  import * as XLSX from 'xlsx';
  import { readSpreadsheet } from './spreadsheetImport.js';
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet([
    ['Phone', 'Typed', 'Plain'],
    [919876543210, '1.5e3', 42],
  ]), 'S');
  const bytes = new Uint8Array(XLSX.write(workbook, { type: 'array', bookType: 'xlsx' }));
  const { records } = readSpreadsheet(bytes, 'Class 10.xlsx');
  console.log(JSON.stringify({ localeDigits: new Intl.NumberFormat().format(9), records }));
`;

test.each(['mr_IN.UTF-8', 'bn_IN.UTF-8', 'ar_EG.UTF-8'])('under %s every number keeps Latin digits', (locale) => {
  const output = execFileSync(process.execPath, ['--input-type=module', '-e', importScript], {
    cwd: path.dirname(fileURLToPath(import.meta.url)),
    env: { ...process.env, LC_ALL: locale, LANG: locale },
    encoding: 'utf8',
  });
  const { localeDigits, records } = JSON.parse(output.trim().split('\n').at(-1));
  // The locale really took effect: its own digit for nine is not the Latin one.
  expect(localeDigits).not.toBe('9');
  expect(records).toEqual([{ Phone: '919876543210', Typed: '1500', Plain: '42', plix_id: 'rec_Class 10_0' }]);
});
