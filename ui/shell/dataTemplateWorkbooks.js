// The four blank data-template workbooks of the Dashboard: one sheet "Data" whose first row holds
// the headers of one kind of card, filled in a spreadsheet program and imported later.
import * as XLSX from 'xlsx';
import { dialog, fs } from '../platform/index.js';

export const DATA_TEMPLATE_KINDS = Object.freeze([
  Object.freeze({
    kind: 'school',
    label: 'School / Student ID',
    fileName: 'School_ID_Card_Data_Template.xlsx',
    gradient: ['#3b82f6', '#2563eb'],
    headers: Object.freeze(['Name', 'Father Name', 'Mother Name', 'DOB', 'Blood Group', 'Mobile', 'Address', 'Class', 'Section', 'Roll No', 'Photo']),
  }),
  Object.freeze({
    kind: 'company',
    label: 'Company / Employee ID',
    fileName: 'Company_Employee_ID_Data_Template.xlsx',
    gradient: ['#10b981', '#059669'],
    headers: Object.freeze(['Employee Name', 'Designation', 'Department', 'Employee ID', 'Joining Date', 'DOB', 'Blood Group', 'Mobile', 'Email', 'Address', 'Photo']),
  }),
  Object.freeze({
    kind: 'visitor',
    label: 'Visitor / Event Pass',
    fileName: 'Visitor_Pass_Data_Template.xlsx',
    gradient: ['#8b5cf6', '#7c3aed'],
    headers: Object.freeze(['Visitor Name', 'Company', 'Designation', 'Purpose', 'Date', 'Pass Type', 'Mobile', 'Email', 'Address', 'Photo']),
  }),
  Object.freeze({
    kind: 'corporate',
    label: 'Corporate ID Card',
    fileName: 'Corporate_ID_Data_Template.xlsx',
    gradient: ['#f59e0b', '#d97706'],
    headers: Object.freeze(['Employee Name', 'Designation', 'Employee ID', 'Joining Date', 'DOB', 'Blood Group', 'Mobile', 'Email', 'Address', 'Photo']),
  }),
]);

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
