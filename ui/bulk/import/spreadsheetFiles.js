// What the import knows of spreadsheet files without reading one: the names it admits, the base
// name that ids and photo folders take, and the error that tells the user why a file was refused.
// Kept apart from the reader so that the Import Data page opens without the workbook library,
// which loads on the first spreadsheet the user drops or chooses.
const FORBIDDEN_NAME_CHARACTERS = /[<>:"/\\|?*]/g;
const LAST_EXTENSION = /\.[^./]+$/;
const SAVED_DATA_FILE = /\.(xlsx|xls|csv)$/i;
const DROPPABLE_SPREADSHEET = /\.(xlsx|csv)$/i;

export const SPREADSHEET_MIME_TYPES = {
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet': ['.xlsx'],
  'text/csv': ['.csv'],
};

// The base of a spreadsheet's file name, used in record ids and as the photo folder's name.
export function sanitizeBaseName(fileName) {
  return String(fileName ?? '')
    .replace(LAST_EXTENSION, '')
    .replace(FORBIDDEN_NAME_CHARACTERS, '')
    .trim();
}

export function isSavedDataFileName(name) {
  return SAVED_DATA_FILE.test(name);
}

// What the spreadsheet zone admits: the two MIME types, or a name ending in .xlsx or .csv.
export function isDroppableSpreadsheet(file) {
  return Object.hasOwn(SPREADSHEET_MIME_TYPES, file.type) || DROPPABLE_SPREADSHEET.test(file.name ?? '');
}

export class SpreadsheetReadError extends Error {
  constructor(fileName, reason, options) {
    super(`"${fileName}" could not be read: ${reason}.`, options);
    this.name = 'SpreadsheetReadError';
    this.fileName = fileName;
    this.reason = reason;
  }
}
