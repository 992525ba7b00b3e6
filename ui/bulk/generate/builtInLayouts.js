// The three card layouts built into the program, chosen for generation or printing when no
// template has been designed. Element ids repeat across layouts; "name" is also the field-map
// key that names each card in the generator's log.

const photo = (x, y, width, height, borderRadius) => ({
  id: 'photo', type: 'photo', content: 'PHOTO', x, y, width, height, borderRadius,
});
const text = (id, content, x, y, width, height, style) => ({ id, type: 'text', content, x, y, width, height, ...style });

function frozenList(elements) {
  return Object.freeze(elements.map((element) => Object.freeze(element)));
}

export const builtinLayouts = Object.freeze({
  vertical: frozenList([
    photo(125, 20, 100, 120, 8),
    text('name', 'Full Name', 50, 150, 250, 28, { fontSize: 18, fontWeight: 'bold', color: '#000000' }),
    text('father_name', 'Father Name', 50, 180, 250, 22, { fontSize: 12, color: '#475569' }),
    text('designation', 'Designation', 50, 210, 250, 22, { fontSize: 13, fontWeight: 'bold', color: '#3b82f6' }),
    text('department', 'Department', 50, 235, 250, 22, { fontSize: 12, color: '#334155' }),
    text('employee_id', 'EMP001', 50, 265, 150, 22, { fontSize: 14, fontWeight: 'bold', color: '#1e293b' }),
    text('mobile', '9876543210', 50, 290, 200, 22, { fontSize: 12, color: '#475569' }),
    text('blood_group', 'B+', 270, 265, 60, 22, { fontSize: 14, fontWeight: 'bold', color: '#ef4444' }),
  ]),
  horizontal: frozenList([
    photo(20, 40, 100, 120, 8),
    text('name', 'Full Name', 140, 40, 340, 30, { fontSize: 20, fontWeight: 'bold', color: '#1e3a8a' }),
    text('designation', 'Designation', 140, 75, 340, 24, { fontSize: 14, color: '#1d4ed8', fontWeight: 'bold' }),
    text('employee_id', 'ID: EMP001', 140, 110, 160, 22, { fontSize: 12, color: '#4b5563' }),
    text('department', 'Dept: IT', 140, 135, 160, 22, { fontSize: 12, color: '#4b5563' }),
    text('mobile', 'Mob: 9876543210', 310, 110, 170, 22, { fontSize: 12, color: '#4b5563' }),
    text('blood_group', 'Blood: O+', 310, 135, 170, 22, { fontSize: 12, color: '#dc2626', fontWeight: 'bold' }),
  ]),
  corporate: frozenList([
    photo(115, 40, 120, 120, 60),
    text('name', 'FULL NAME', 25, 180, 300, 32, { fontSize: 20, fontWeight: '900', color: '#000', textAlign: 'center' }),
    text('designation', 'SENIOR EXECUTIVE', 25, 215, 300, 20, {
      fontSize: 12, color: '#666', textAlign: 'center', letterSpacing: '2px',
    }),
    text('employee_id', 'ID: 8892', 50, 260, 250, 30, {
      fontSize: 14, fontWeight: 'bold', color: '#fff', backgroundColor: '#000', borderRadius: '4px',
    }),
  ]),
});

/** True for "vertical", "horizontal" and "corporate". */
export function isBuiltinLayoutId(id) {
  return typeof id === 'string' && Object.hasOwn(builtinLayouts, id);
}

/**
 * A built-in layout as a design: its elements on a white front, an empty back, landscape for
 * "horizontal" and portrait otherwise; no name and no dimensions, so every reader applies its
 * own default size. Null for an id that names no layout.
 */
export function builtinLayoutDesign(id) {
  if (!isBuiltinLayoutId(id)) return null;
  return {
    front: { elements: builtinLayouts[id].map((element) => ({ ...element })), bg: '#ffffff' },
    back: { elements: [] },
    orientation: id === 'horizontal' ? 'landscape' : 'portrait',
  };
}
