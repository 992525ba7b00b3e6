// The four kinds of blank data-template workbook as the Dashboard lists them: their buttons'
// labels and colours. What each workbook holds (file name, header row) lies with the workbook
// writer, which loads when the user asks for a file.
export const DATA_TEMPLATE_KINDS = Object.freeze([
  Object.freeze({ kind: 'school', label: 'School / Student ID', gradient: ['#3b82f6', '#2563eb'] }),
  Object.freeze({ kind: 'company', label: 'Company / Employee ID', gradient: ['#10b981', '#059669'] }),
  Object.freeze({ kind: 'visitor', label: 'Visitor / Event Pass', gradient: ['#8b5cf6', '#7c3aed'] }),
  Object.freeze({ kind: 'corporate', label: 'Corporate ID Card', gradient: ['#f59e0b', '#d97706'] }),
]);
