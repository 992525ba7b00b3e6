// The designer's starter card: the elements each side starts with when the root
// hands in no design for it.

const text = (id, x, y, width, height, content, fields) => ({
  id, type: 'text', x, y, width, height, content, ...fields,
});

export const defaultFrontElements = Object.freeze([
  {
    id: 'photo', type: 'photo', x: 125, y: 20, width: 100, height: 120, content: 'PHOTO', borderRadius: 8, rotation: 0,
  },
  text('name', 50, 150, 250, 28, 'Full Name', { fontSize: 18, fontWeight: 'bold', color: '#000000', rotation: 0 }),
  text('father_name', 50, 180, 250, 22, 'Father Name', { fontSize: 12, color: '#475569', rotation: 0 }),
  text('designation', 50, 210, 250, 22, 'Designation', {
    fontSize: 13, fontWeight: 'bold', color: '#3b82f6', rotation: 0,
  }),
  text('department', 50, 235, 250, 22, 'Department', { fontSize: 12, color: '#334155', rotation: 0 }),
  text('employee_id', 50, 265, 150, 22, 'EMP001', { fontSize: 14, fontWeight: 'bold', color: '#1e293b', rotation: 0 }),
  text('mobile', 50, 290, 200, 22, '9876543210', { fontSize: 12, color: '#475569', rotation: 0 }),
  text('blood_group', 270, 265, 60, 22, 'B+', { fontSize: 14, fontWeight: 'bold', color: '#ef4444', rotation: 0 }),
].map(Object.freeze));

export const defaultBackElements = Object.freeze([
  {
    id: 'qr_code', type: 'image', x: 125, y: 50, width: 100, height: 100, content: 'QR_CODE', rotation: 0,
  },
  text('address_title', 25, 180, 300, 20, 'OFFICE ADDRESS', {
    fontSize: 12, fontWeight: 'bold', color: '#3b82f6', textAlign: 'center',
  }),
  text('address', 25, 205, 300, 40, '123, Plix Tower, New Delhi, India', {
    fontSize: 11, color: '#64748b', textAlign: 'center',
  }),
  text('terms_title', 25, 300, 300, 20, 'Terms & Conditions', {
    fontSize: 10, fontWeight: 'bold', color: '#000', textAlign: 'center',
  }),
  text('terms', 40, 320, 270, 40,
    'This card is non-transferable. If found, please return to the address mentioned above.', {
      fontSize: 9, color: '#94a3b8', textAlign: 'center',
    }),
  text('signature', 180, 440, 150, 20, 'Authorized Signatory', {
    fontSize: 10, fontWeight: 'bold', color: '#000', textAlign: 'center',
  }),
].map(Object.freeze));
