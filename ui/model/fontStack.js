// The fonts a card's text falls back to. A design names the families its author chose,
// often Windows fonts ("Arial", "Mangal") that another machine lacks, and the records fill
// it with names in any script: a Hindi or Tamil name, accented Latin, an emoji. Whatever
// the chosen font cannot draw is drawn by these (Windows' own and the Debian fonts that
// scripts/setup.sh installs) rather than shown as empty boxes. The page's own stack
// (`--font-main` in index.css) ends with the same families.

/** Families tried after the chosen ones, in order: Indian scripts, wider Latin, then emoji last. */
export const SCRIPT_FALLBACK_FAMILIES = Object.freeze([
  'Nirmala UI',
  'Noto Sans Devanagari',
  'Noto Sans Bengali',
  'Noto Sans Gujarati',
  'Noto Sans Gurmukhi',
  'Noto Sans Kannada',
  'Noto Sans Malayalam',
  'Noto Sans Oriya',
  'Noto Sans Tamil',
  'Noto Sans Telugu',
  'Noto Sans Sinhala',
  'Noto Sans',
  // Emoji fonts also hold digits and "#": last, so that they draw only what no text font has.
  'Segoe UI Emoji',
  'Noto Color Emoji',
]);

const GENERIC_FAMILIES = new Set([
  'serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui', 'math', 'emoji', 'fangsong',
  'ui-serif', 'ui-sans-serif', 'ui-monospace', 'ui-rounded',
]);

/** The families of a CSS font-family value, split at the commas outside quotes, each trimmed. */
export function fontFamilyNames(value) {
  const names = [];
  let current = '';
  let quote = null;
  for (const ch of String(value ?? '')) {
    if (quote) {
      current += ch;
      if (ch === quote) quote = null;
    } else if (ch === '"' || ch === "'") {
      current += ch;
      quote = ch;
    } else if (ch === ',') {
      names.push(current.trim());
      current = '';
    } else {
      current += ch;
    }
  }
  names.push(current.trim());
  return names.filter((name) => name !== '');
}

const quoted = (name) => `"${name}"`;

/**
 * A design's font-family value with the fallback families after it. A value without a
 * generic family gets "sans-serif" first, so that a chosen font missing here is replaced
 * by a text font as a whole, not by a script font's digits and marks.
 */
export function withScriptFallback(fontFamily) {
  const chosen = fontFamilyNames(fontFamily);
  const hasGeneric = chosen.some((name) => GENERIC_FAMILIES.has(name.toLowerCase()));
  const stack = [...chosen];
  if (!hasGeneric) stack.push('sans-serif');
  return [...stack, ...SCRIPT_FALLBACK_FAMILIES.map(quoted)].join(', ');
}
