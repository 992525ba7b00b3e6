// Turns the bytes of a spreadsheet (.xlsx, .xls or .csv) into the header row and the list of
// records, each with its `plix_id`. A file that cannot be read is refused with the reason, so
// the page can tell the user and keep the records it already has.
import * as XLSX from 'xlsx';
import { normalizeSheetCells } from './sheetCells.js';
import { recordIdFor } from './dataRecord.js';
import { sanitizeBaseName, SpreadsheetReadError } from './spreadsheetFiles.js';

export {
  isDroppableSpreadsheet, isSavedDataFileName, sanitizeBaseName, SPREADSHEET_MIME_TYPES, SpreadsheetReadError,
} from './spreadsheetFiles.js';

const ZIP_SIGNATURE = [0x50, 0x4b, 0x03, 0x04];
const COMPOUND_FILE_SIGNATURE = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
// Excel 2.x to 4.0 wrote a bare stream of records, not a compound file: it opens with the
// beginning-of-file record 09 00, 09 02 or 09 04.
const OLD_EXCEL_BOF_SECOND_BYTES = [0x00, 0x02, 0x04];

function startsWith(bytes, signature) {
  return signature.every((byte, i) => bytes[i] === byte);
}

// What the bytes hold, whatever the name says: a zip package (.xlsx), a compound file (.xls,
// or an .xlsx locked with a password), markup (a web page or XML saved as .xls) or text.
function contentKind(bytes) {
  if (startsWith(bytes, ZIP_SIGNATURE)) return 'zip';
  if (startsWith(bytes, COMPOUND_FILE_SIGNATURE)) return 'compound';
  if (bytes[0] === 0x09 && OLD_EXCEL_BOF_SECOND_BYTES.includes(bytes[1])) return 'oldExcel';
  const head = bytes.subarray(0, 8192);
  if (head.includes(0)) return 'binary';
  let i = 0;
  if (startsWith(head, [0xef, 0xbb, 0xbf])) i = 3;
  while (i < head.length && (head[i] === 0x20 || head[i] === 0x09 || head[i] === 0x0a || head[i] === 0x0d)) i += 1;
  return head[i] === 0x3c ? 'markup' : 'text';
}

const ACCEPTED_CONTENT = {
  xlsx: ['zip', 'compound'],
  xls: ['compound', 'oldExcel', 'zip', 'markup'],
  csv: ['text', 'markup'],
};

const CONTENT_DESCRIPTION = {
  zip: 'an .xlsx workbook',
  compound: 'an Excel workbook',
  oldExcel: 'an Excel 2.x to 4.0 workbook',
  markup: 'a web page or XML file',
  text: 'plain text',
  binary: 'binary data that is not a spreadsheet',
};

// CSV files are UTF-8 (a byte-order mark is dropped); a file that is not valid UTF-8 is an
// older single-byte export and is read as Windows-1252, as office suites write it.
function decodeCsvText(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: false }).decode(bytes);
  } catch {
    return new TextDecoder('windows-1252').decode(bytes);
  }
}

// Cells are taken as the text they hold: the library's own guessing of dates reads day-first
// dates month-first; the text patterns of sheetCells rewrite dates instead. A very short text
// (a lone number per line) can look like no known format to the library, which then gives
// no worksheet at all; such a text is read again as comma-separated, which is what it is.
function readCsvText(text) {
  const options = { type: 'string', raw: true, cellDates: true };
  const workbook = XLSX.read(text, options);
  if (workbook.SheetNames.length > 0 || /^sep=/i.test(text)) return workbook;
  return XLSX.read(`sep=,\n${text}`, options);
}

function readWorkbook(bytes, fileName) {
  if (bytes.length === 0) throw new SpreadsheetReadError(fileName, 'the file is empty');
  const extension = (/\.([^./]+)$/.exec(fileName)?.[1] ?? '').toLowerCase();
  const kind = contentKind(bytes);
  const accepted = ACCEPTED_CONTENT[extension];
  if (accepted && !accepted.includes(kind)) {
    throw new SpreadsheetReadError(fileName, `it is named .${extension} but holds ${CONTENT_DESCRIPTION[kind]}`);
  }
  if (!accepted && kind === 'binary') {
    throw new SpreadsheetReadError(fileName, CONTENT_DESCRIPTION.binary);
  }
  const asText = extension === 'csv' || (!accepted && kind === 'text');
  try {
    if (asText) {
      const text = decodeCsvText(bytes);
      if (text.trim() === '') throw new SpreadsheetReadError(fileName, 'the file is empty');
      return readCsvText(text);
    }
    return XLSX.read(bytes, { type: 'array', cellDates: true });
  } catch (error) {
    if (error instanceof SpreadsheetReadError) throw error;
    if (/password|encrypt/i.test(error?.message ?? '')) {
      throw new SpreadsheetReadError(fileName, 'the workbook is protected with a password', { cause: error });
    }
    // The library's own words mean nothing to the user; they stay in the console.
    console.error(`Spreadsheet import: "${fileName}":`, error?.message ?? error);
    throw new SpreadsheetReadError(fileName, 'the file is damaged or not a spreadsheet', { cause: error });
  }
}

function firstRowRange(sheet) {
  const range = XLSX.utils.decode_range(sheet['!ref']);
  return { s: { r: range.s.r, c: range.s.c }, e: { r: range.s.r, c: range.e.c } };
}

// Reads the first worksheet: header row and one record per non-blank data row, in sheet
// order, ids numbered without gaps. Null when the sheet has no row at all.
export function readSpreadsheet(bytes, fileName) {
  const workbook = readWorkbook(bytes, fileName);
  const sheet = workbook.Sheets[workbook.SheetNames[0]];
  if (!sheet) throw new SpreadsheetReadError(fileName, 'the workbook has no worksheet');
  if (!sheet['!ref']) return null;
  normalizeSheetCells(sheet);

  const [headerRow] = XLSX.utils.sheet_to_json(sheet, { header: 1, raw: false, range: firstRowRange(sheet) });
  if (!headerRow) return null;

  const sheetBase = sanitizeBaseName(fileName);
  // Spreading drops the library's hidden row number, which must not reach the records.
  const records = XLSX.utils
    .sheet_to_json(sheet, { raw: false })
    .map((row, index) => ({ ...row, plix_id: recordIdFor(sheetBase, index) }));
  return { header: Array.from(headerRow, (text) => text ?? ''), keys: recordKeysOf(headerRow), records };
}

/**
 * The key under which each header cell's column stands in the records, as the reader names
 * them: the cell's text; a blank cell "__EMPTY"; a repeated text with "_1", "_2", … (the
 * second "Mobile" is "Mobile_1"), skipping names already taken.
 */
export function recordKeysOf(headerRow) {
  const taken = {};
  return Array.from(headerRow, (cell) => {
    const text = cell === undefined || cell === null ? '__EMPTY' : String(cell);
    let counter = taken[text] || 0;
    if (!counter) {
      taken[text] = 1;
      return text;
    }
    let key;
    do key = `${text}_${counter++}`; while (taken[key]);
    taken[text] = counter;
    taken[key] = 1;
    return key;
  });
}
