// The font family names the designer offers for text: 60 built-in names, widened
// on request with the machine's fonts (syncSystemFonts.js) and kept between runs
// in local storage.

export const FONT_CACHE_KEY = 'plix_system_fonts';

export const BUILTIN_FONT_NAMES = Object.freeze([
  'Agency FB', 'Algerian', 'Aparajita', 'Arial', 'Arial Black', 'Bahnschrift', 'Baskerville', 'Bodoni MT',
  'Calibri', 'Calibri Light', 'Cambria', 'Candara', 'Century Gothic', 'Comic Sans MS', 'Consolas', 'Constantia',
  'Corbel', 'Courier New', 'Devlys 010', 'Ebrima', 'Franklin Gothic Medium', 'Gabriola', 'Garamond', 'Georgia',
  'Gill Sans MT', 'Helvetica', 'Impact', 'Ink Free', 'Javanese Text', 'Kalam', 'Kokila', 'Kruti Dev 010',
  'Leelawadee UI', 'Lucida Console', 'Lucida Sans Unicode', 'MS Gothic', 'MV Boli', 'Malgun Gothic', 'Mangal',
  'Microsoft Sans Serif', 'Monotype Corsiva', 'Myanmar Text', 'Nirmala UI', 'Palatino Linotype', 'Papyrus',
  'Perpetua', 'Rajdhani', 'Rockwell', 'Rozha One', 'Segoe Print', 'Segoe Script', 'Segoe UI', 'SimSun', 'Sylfaen',
  'Symbol', 'Tahoma', 'Times New Roman', 'Trebuchet MS', 'Verdana', 'Yatra One',
]);

function defaultStorage() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null; // storage refused by the page's settings
  }
}

/**
 * The list at mount: the cached names when the cache holds an array with at
 * least one usable name, else the built-in names. Only non-empty texts of the
 * cache are kept, so a damaged entry cannot put a blank or a number in the list.
 */
export function initialFontList(storage = defaultStorage()) {
  let cached;
  try {
    cached = JSON.parse(storage?.getItem(FONT_CACHE_KEY) ?? 'null');
  } catch {
    cached = null;
  }
  const names = Array.isArray(cached) ? cached.filter((n) => typeof n === 'string' && n !== '') : [];
  return names.length > 0 ? names : [...BUILTIN_FONT_NAMES];
}

/** Distinct names in plain character-code order ("MS Gothic" before "Malgun Gothic"). */
export function sortFontNames(names) {
  return [...new Set(names)].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

const STYLE_WORDS = /\s+(?:Bold|Italic|Regular|Light|Medium|Black|Semibold)\b/gi;

/**
 * One line of the system font listing to a family name, or null when the line
 * names none: "Arial Bold (TrueType)" gives "Arial", "Cambria & Cambria Math"
 * gives "Cambria"; blank, one-character, "__…" and "PS…" lines give null.
 */
export function cleanFontListingLine(line) {
  const text = String(line ?? '').replace(/\s*\([^)]*\)/g, '').trim();
  if (text.length <= 1 || text.startsWith('__') || text.startsWith('PS')) return null;
  const family = text.split(' & ')[0].replace(STYLE_WORDS, '').trim();
  return family === '' ? null : family;
}
