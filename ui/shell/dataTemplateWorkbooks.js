// The four blank data-template workbooks of the Dashboard: one sheet "Data" whose first row holds
// the headers of one kind of card, filled in a spreadsheet program and imported later.
import * as XLSX from 'xlsx';
import { dialog, fs } from '../platform/index.js';
import { DATA_TEMPLATE_KINDS as KINDS_SHOWN } from './dataTemplateKinds.js';

// What each kind's workbook holds: its file name and its header row.
const WORKBOOK_CONTENTS = {
  school: {
    fileName: 'School_ID_Card_Data_Template.xlsx',
    headers: ['Name', 'Father Name', 'Mother Name', 'DOB', 'Blood Group', 'Mobile', 'Address', 'Class', 'Section', 'Roll No', 'Photo'],
  },
  company: {
    fileName: 'Company_Employee_ID_Data_Template.xlsx',
    headers: ['Employee Name', 'Designation', 'Department', 'Employee ID', 'Joining Date', 'DOB', 'Blood Group', 'Mobile', 'Email', 'Address', 'Photo'],
  },
  visitor: {
    fileName: 'Visitor_Pass_Data_Template.xlsx',
    headers: ['Visitor Name', 'Company', 'Designation', 'Purpose', 'Date', 'Pass Type', 'Mobile', 'Email', 'Address', 'Photo'],
  },
  corporate: {
    fileName: 'Corporate_ID_Data_Template.xlsx',
    headers: ['Employee Name', 'Designation', 'Employee ID', 'Joining Date', 'DOB', 'Blood Group', 'Mobile', 'Email', 'Address', 'Photo'],
  },
};

/** The four kinds in button order, each with its label, colours, file name and header row. */
export const DATA_TEMPLATE_KINDS = Object.freeze(
  KINDS_SHOWN.map((shown) =>
    Object.freeze({ ...shown, ...WORKBOOK_CONTENTS[shown.kind], headers: Object.freeze([...WORKBOOK_CONTENTS[shown.kind].headers]) }),
  ),
);

export function dataTemplateOf(kind) {
  const template = DATA_TEMPLATE_KINDS.find((entry) => entry.kind === kind);
  if (!template) throw new Error(`Unknown data template: ${kind}`);
  return template;
}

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
