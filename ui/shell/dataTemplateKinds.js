// The four kinds of blank data-template workbook the Dashboard offers: their labels, file names
// and header rows. Kept apart from the workbook writer so the Dashboard can list them without
// loading the workbook library before the user asks for a file.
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
