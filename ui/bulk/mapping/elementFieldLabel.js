// The name a field of the mapping list goes by: what the user recognises it as on the card.

const TYPE_LABELS = Object.freeze({
  photo: 'Student Photo',
  signature: 'Authorized Signature',
  qr: 'QR Code',
  barcode: 'Barcode',
});

/** Texts longer than this are cut in the list. */
export const FIELD_LABEL_LENGTH = 25;

function isBlank(value) {
  return value === undefined || value === null || String(value).trim() === '';
}

function isCustomField(field) {
  return typeof field.id === 'string' && field.id.startsWith('custom_');
}

/**
 * The label of a mapping row: a table row's name; a custom field's name, else its
 * content; a field's own name; a text's content (cut to 25 characters and "...");
 * a name by type; else the field's id.
 */
export function elementFieldLabel(field) {
  const f = field && typeof field === 'object' ? field : {};
  if (f.isTableRow) return f.name;
  if (isCustomField(f)) return isBlank(f.name) ? f.content : f.name;
  if (!isBlank(f.name)) return f.name;
  if (f.type === 'text') {
    const text = String(f.content ?? '').trim();
    return text.length > FIELD_LABEL_LENGTH ? `${text.slice(0, FIELD_LABEL_LENGTH)}...` : text;
  }
  if (TYPE_LABELS[f.type]) return TYPE_LABELS[f.type];
  if (f.type === 'table') return isBlank(f.name) ? 'Table Data' : f.name;
  return f.id;
}
