// The four blank data-template workbooks of the Dashboard: one sheet "Data" whose first row holds
// the headers of one kind of card, filled in a spreadsheet program and imported later.
import * as XLSX from 'xlsx';
import { dialog, fs } from '../platform/index.js';
import { dataTemplateOf } from './dataTemplateKinds.js';

export { DATA_TEMPLATE_KINDS, dataTemplateOf } from './dataTemplateKinds.js';

/** The workbook of a kind: one sheet "Data" holding the header row and nothing else. */
export function buildDataTemplateWorkbook(kind) {
  const sheet = XLSX.utils.aoa_to_sheet([[...dataTemplateOf(kind).headers]]);
  const workbook = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(workbook, sheet, 'Data');
  return workbook;
}

/**
 * Saves the workbook of a kind where the user chooses; a cancelled dialog writes nothing. Without
 * the dialog or file-system plug-in, or when the write fails, it becomes a browser download.
 */
export async function downloadDataTemplate(kind) {
  const { fileName } = dataTemplateOf(kind);
  const workbook = buildDataTemplateWorkbook(kind);
  try {
    const path = await dialog.save({ defaultPath: fileName, filters: [{ name: 'Excel', extensions: ['xlsx'] }] });
    if (!path) return;
    const bytes = XLSX.write(workbook, { bookType: 'xlsx', type: 'array' });
    await fs.writeFile(path, new Uint8Array(bytes));
    window.alert(`Template saved successfully! ✅\nSaved to: ${path}`);
  } catch (error) {
    console.warn('Webhost plugins not found or failed, falling back to web download', error);
    try {
      XLSX.writeFile(workbook, fileName);
    } catch (downloadError) {
      window.alert(`Failed to save template: ${downloadError?.message ?? downloadError}`);
    }
  }
}
