// How a template is named to the user, and the key by which two templates count as the same.

// The designer's automatic names: "Template" or "Official_Template", "_" or one blank, and the
// time in milliseconds.
const AUTOMATIC_NAME = /^(?:Official_)?Template[_\s]\d{10,}/i;
const TEMPLATE_EXTENSION = /\.(?:json|plixdesign)$/i;

/**
 * The display name of a template. An automatic (or missing) name gives way to the file name
 * without its extension, "_" and "-" runs turned into blanks; otherwise the name, or "Untitled".
 */
export function cleanTemplateName(name, fileName) {
  const text = typeof name === 'string' ? name : name == null ? '' : String(name);
  if ((text === '' || AUTOMATIC_NAME.test(text)) && fileName) {
    return String(fileName).replace(TEMPLATE_EXTENSION, '').replace(/[_-]+/g, ' ').trim();
  }
  return text !== '' ? text : 'Untitled';
}

/** The match key: trimmed, lower case, only "a"-"z" and "0"-"9" kept. */
export function templateMatchKey(name) {
  return String(name ?? '')
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]/g, '');
}

/**
 * The file name of a template in the working folders: every character other than A-Z, a-z,
 * 0-9, "_" and "-" replaced by "_", plus ".json". The result is always a plain file name.
 */
export function safeTemplateFileName(name) {
  return `${String(name ?? '').replace(/[^A-Za-z0-9_-]/g, '_')}.json`;
}
