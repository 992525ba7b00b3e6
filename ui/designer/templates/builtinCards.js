// The four built-in cards of the toolbar's "Cards:" group. They are constants:
// a load copies them into the designer, so editing never reaches them and
// applying a card twice gives the same design.
import { askYesNo } from '../../shell/askYesNo.js';
import { loadTemplateIntoDesigner } from './templateStorage.js';

function deepFreeze(value) {
  if (value !== null && typeof value === 'object') {
    for (const inner of Object.values(value)) deepFreeze(inner);
    Object.freeze(value);
  }
  return value;
}

// An element: id, type, box, then its content (a shape has none) and its other fields.
function element(id, type, [x, y], [width, height], content, fields = {}) {
  const el = { id, type, x, y, width, height };
  if (content !== undefined) el.content = content;
  return Object.assign(el, fields);
}
const text = (id, at, size, content, fields) => element(id, 'text', at, size, content, fields);
const rect = (id, at, size, color, fields = {}) => element(id, 'shape', at, size, undefined,
  { shapeType: 'rect', color, ...fields });
const lines = (...parts) => parts.join('\n');
const row = (id, label, value) => ({ id, label, value });

function card(name, [width, height], orientation, front, back) {
  return {
    name,
    dimensions: { width, height },
    unit: 'px',
    orientation,
    front: { bg: front.bg, elements: front.elements },
    back: { bg: back.bg, elements: back.elements },
  };
}

const BOLD = { fontWeight: 'bold' };
const CENTER = { textAlign: 'center' };

const school = card('School ID', [324, 504], 'portrait', {
  bg: '#ffffff',
  elements: [
    rect('header_bg', [0, 0], [324, 80], '#1e3a8a', { rotation: 0 }),
    text('school_name', [10, 25], [304, 30], 'INTERNATIONAL SCHOOL', { fontSize: 18, ...BOLD, color: '#ffffff', ...CENTER }),
    element('photo', 'photo', [112, 100], [100, 120], 'PHOTO',
      { borderRadius: 8, photoBorderWidth: 2, photoBorderColor: '#1e3a8a' }),
    text('student_name', [10, 235], [304, 25], '{Name}', { fontSize: 18, ...BOLD, color: '#1e3a8a', ...CENTER }),
    element('details_table', 'table', [20, 270], [284, 180], undefined, {
      rows: [
        row('r_fname', "Father's Name", '{Father Name}'),
        row('r_mname', "Mother's Name", '{Mother Name}'),
        row('r1', 'Class', '{Class}'),
        row('r_sec', 'Section', '{Section}'),
        row('r2', 'Roll No', '{Roll No}'),
        row('r3', 'DOB', '{DOB}'),
        row('r4', 'Blood Grp', '{Blood Group}'),
      ],
      fontSize: 11,
      color: '#000000',
      boldLabels: true,
      rowGap: 5,
    }),
    rect('footer_bg', [0, 464], [324, 40], '#1e3a8a'),
    text('year', [10, 475], [304, 20], '2025 - 2026', { fontSize: 12, ...BOLD, color: '#ffffff', ...CENTER }),
  ],
}, {
  bg: '#ffffff',
  elements: [
    element('barcode', 'barcode', [62, 40], [200, 50], '{Roll No}'),
    text('address_title', [10, 120], [304, 20], 'STUDENT ADDRESS', { fontSize: 14, ...BOLD, color: '#1e3a8a', ...CENTER }),
    text('address', [20, 145], [284, 40], '{Address}', { fontSize: 11, ...CENTER }),
    text('phone', [10, 190], [304, 20], 'Phone: {Mobile}', { fontSize: 11, ...CENTER }),
    text('instructions_title', [20, 240], [284, 20], 'Instructions', { fontSize: 12, ...BOLD, color: '#1e3a8a' }),
    text('instructions', [20, 265], [284, 80], lines('1. This card is property of the school.',
      '2. Must be worn at all times.', '3. If found, please return to the school.'), { fontSize: 10 }),
    element('principal_sign', 'signature', [180, 400], [120, 40], 'SIGNATURE'),
    text('principal_text', [180, 445], [120, 20], 'Principal Sign', { fontSize: 11, ...BOLD, ...CENTER }),
  ],
});

const LABEL = { fontSize: 11, color: '#64748b' };
const VALUE = { fontSize: 12, ...BOLD, color: '#0f172a' };

const employee = card('Employee ID', [324, 504], 'portrait', {
  bg: '#f8fafc',
  elements: [
    rect('header_shape', [0, 0], [324, 140], '#334155'),
    text('company_name', [10, 20], [304, 30], 'ACME CORP', { fontSize: 22, ...BOLD, color: '#ffffff', ...CENTER }),
    text('company_tagline', [10, 55], [304, 20], 'Innovation First',
      { fontSize: 10, color: '#94a3b8', ...CENTER, italic: true }),
    element('photo', 'photo', [112, 90], [100, 100], 'PHOTO',
      { photoShape: 'circle', photoBorderWidth: 4, photoBorderColor: '#ffffff' }),
    text('emp_name', [10, 210], [304, 30], '{Employee Name}', { fontSize: 20, ...BOLD, color: '#0f172a', ...CENTER }),
    text('emp_designation', [10, 245], [304, 20], '{Designation}', { fontSize: 14, color: '#3b82f6', ...CENTER }),
    text('emp_id_label', [100, 290], [50, 20], 'ID NO:', LABEL),
    text('emp_id_val', [155, 290], [100, 20], '{Employee ID}', VALUE),
    text('emp_dept_label', [100, 315], [50, 20], 'DEPT:', LABEL),
    text('emp_dept_val', [155, 315], [100, 20], '{Department}', VALUE),
    text('emp_blood_label', [100, 340], [50, 20], 'BLOOD:', LABEL),
    text('emp_blood_val', [155, 340], [100, 20], '{Blood Group}', { ...VALUE, color: '#ef4444' }),
    text('emp_dob_label', [100, 365], [50, 20], 'DOB:', LABEL),
    text('emp_dob_val', [155, 365], [100, 20], '{DOB}', VALUE),
    text('emp_join_label', [100, 390], [50, 20], 'JOINED:', LABEL),
    text('emp_join_val', [155, 390], [100, 20], '{Joining Date}', VALUE),
    rect('footer_shape', [0, 474], [324, 30], '#3b82f6'),
    text('website', [10, 480], [304, 20], '{Email}', { fontSize: 10, color: '#ffffff', ...CENTER }),
  ],
}, {
  bg: '#ffffff',
  elements: [
    element('qr', 'qr', [112, 40], [100, 100], '{Employee ID}'),
    text('auth_title', [10, 160], [304, 20], 'AUTHORIZATION', { fontSize: 14, ...BOLD, color: '#334155', ...CENTER }),
    text('auth_text', [20, 190], [284, 80], 'This card authorizes the bearer to access facilities. It remains the '
      + 'property of the company and must be surrendered upon termination of employment.', { fontSize: 10, ...CENTER }),
    text('contact_title', [10, 290], [304, 20], 'EMERGENCY CONTACT', { fontSize: 12, ...BOLD, color: '#334155', ...CENTER }),
    text('contact_no', [10, 315], [304, 20], '{Mobile}', { fontSize: 11, ...CENTER }),
    text('return_addr_title', [10, 360], [304, 20], 'IF FOUND RETURN TO:', { fontSize: 10, ...BOLD, ...CENTER }),
    text('return_addr', [20, 380], [284, 40], '{Address}', { fontSize: 10, ...CENTER }),
  ],
});

const CORP_LINE = { fontSize: 12, color: '#64748b' };

const corporate = card('Corporate ID', [504, 324], 'landscape', {
  bg: '#ffffff',
  elements: [
    rect('side_shape', [0, 0], [140, 324], '#0f172a'),
    element('corp_photo', 'photo', [20, 87], [100, 150], 'PHOTO',
      { photoShape: 'rect', borderRadius: 10, photoBorderWidth: 3, photoBorderColor: '#3b82f6' }),
    text('corp_logo_text', [160, 30], [200, 30], 'GLOBAL TECH', { fontSize: 24, ...BOLD, color: '#0f172a' }),
    text('corp_name', [160, 100], [300, 35], '{Employee Name}', { fontSize: 28, ...BOLD, color: '#0f172a' }),
    text('corp_title', [160, 145], [300, 25], '{Designation}', { fontSize: 16, color: '#3b82f6' }),
    text('corp_id', [160, 190], [200, 20], 'ID: {Employee ID}', CORP_LINE),
    text('corp_date', [160, 215], [200, 20], 'Blood Group: {Blood Group}', CORP_LINE),
    text('corp_dob', [160, 240], [200, 20], 'DOB: {DOB}', CORP_LINE),
    text('corp_join', [160, 265], [200, 20], 'Joined: {Joining Date}', CORP_LINE),
    element('corp_qr', 'qr', [400, 190], [80, 80], '{Employee ID}'),
    rect('accent_line', [160, 70], [50, 4], '#3b82f6'),
  ],
}, {
  bg: '#f8fafc',
  elements: [
    rect('back_side_shape', [364, 0], [140, 324], '#0f172a'),
    element('back_barcode', 'barcode', [30, 40], [250, 60], '{Employee ID}'),
    text('back_terms_title', [30, 130], [300, 20], 'TERMS OF USE', { fontSize: 12, ...BOLD, color: '#0f172a' }),
    text('back_terms', [30, 160], [300, 60], 'This identification card is strictly for official use by authorized '
      + 'personnel only. Loss of this card must be reported immediately to the Security Department.',
    { fontSize: 10, color: '#475569' }),
    text('back_return', [30, 230], [300, 40], lines('Address: {Address}', 'Phone: {Mobile} | Email: {Email}'),
      { fontSize: 10, color: '#475569', italic: true }),
    text('back_logo_small', [384, 150], [100, 20], 'GLOBAL TECH', { fontSize: 14, ...BOLD, color: '#ffffff', ...CENTER }),
  ],
});

const VIS_LABEL = { fontSize: 12, color: '#94a3b8' };
const VIS_VALUE = { fontSize: 12, ...BOLD, color: '#0f172a' };

const visitor = card('Visitor Pass', [324, 504], 'portrait', {
  bg: '#ffffff',
  elements: [
    rect('vis_header_shape', [0, 0], [324, 80], '#f59e0b'),
    text('vis_title', [10, 25], [304, 30], 'VISITOR PASS', { fontSize: 24, ...BOLD, color: '#ffffff', ...CENTER }),
    element('vis_photo', 'photo', [112, 90], [100, 120], 'PHOTO',
      { photoShape: 'rect', photoBorderWidth: 2, photoBorderColor: '#e2e8f0' }),
    text('vis_name', [10, 220], [304, 30], '{Visitor Name}', { fontSize: 22, ...BOLD, color: '#0f172a', ...CENTER }),
    text('vis_company', [10, 255], [304, 20], '{Company}', { fontSize: 14, color: '#64748b', ...CENTER }),
    text('vis_designation', [10, 275], [304, 20], '{Designation}', { fontSize: 14, color: '#64748b', ...CENTER }),
    text('vis_type_label', [50, 310], [100, 20], 'PASS TYPE:', VIS_LABEL),
    text('vis_type_val', [150, 310], [150, 20], '{Pass Type}', VIS_VALUE),
    text('vis_purpose_label', [50, 335], [100, 20], 'PURPOSE:', VIS_LABEL),
    text('vis_purpose_val', [150, 335], [150, 20], '{Purpose}', VIS_VALUE),
    text('vis_date_label', [50, 360], [100, 20], 'DATE:', VIS_LABEL),
    text('vis_date_val', [150, 360], [150, 20], '{Date}', VIS_VALUE),
    rect('vis_footer', [0, 474], [324, 30], '#0f172a'),
    text('vis_footer_text', [10, 480], [304, 20], 'Valid for today only', { fontSize: 10, color: '#ffffff', ...CENTER }),
  ],
}, {
  bg: '#f8fafc',
  elements: [
    element('vis_back_qr', 'qr', [112, 40], [100, 100], '{Mobile}'),
    text('vis_back_contact', [10, 160], [304, 40], lines('Mobile: {Mobile}', 'Email: {Email}'), { fontSize: 12, ...CENTER }),
    text('vis_back_address', [10, 220], [304, 40], lines('Address:', '{Address}'), { fontSize: 11, ...CENTER }),
    text('vis_back_rules_title', [10, 280], [304, 20], 'VISITOR RULES',
      { fontSize: 14, ...BOLD, color: '#f59e0b', ...CENTER }),
    text('vis_back_rules', [20, 310], [284, 60], lines('1. Must wear badge visibly at all times.',
      '2. Must be escorted in restricted areas.', '3. Return pass to reception upon exit.'), { fontSize: 10 }),
  ],
});

/** The four built-in cards, in the order of the toolbar's buttons. */
export const builtinCardTemplates = deepFreeze({ school, employee, corporate, visitor });

/** The cards' names, in button order. */
export const BUILTIN_CARD_NAMES = Object.freeze(Object.values(builtinCardTemplates).map((c) => c.name));

export const builtinQuestion = (name) => `Load ${name} template? Current design will be replaced.`;

/**
 * Puts a built-in card (the card, or its name as the toolbar passes it) in
 * place of the design once the user agrees; answering no changes nothing.
 */
export async function applyBuiltinTemplate(store, cardOrName, { ask = askYesNo } = {}) {
  const template = typeof cardOrName === 'string'
    ? Object.values(builtinCardTemplates).find((c) => c.name === cardOrName)
    : cardOrName;
  if (!template) return;
  if (!(await ask(builtinQuestion(template.name)))) return;
  loadTemplateIntoDesigner(store, template);
}
