// Reads a dropped or chosen spreadsheet with the workbook library, which is loaded on the first
// such file rather than with the Import Data page: it is larger than the page itself.
export async function readSpreadsheetFile(bytes, fileName) {
  const { readSpreadsheet } = await import('./spreadsheetImport.js');
  return readSpreadsheet(bytes, fileName);
}
