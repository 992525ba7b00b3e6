// "Sync System Fonts": widens the designer's font list with the fonts the web
// view reports and those of the system font listing, and caches the result.
import { shell as platformShell } from '../../platform/index.js';
import { FONT_CACHE_KEY, cleanFontListingLine, sortFontNames } from './fontList.js';

export const FONT_LISTING_PROGRAM = 'powershell';
export const FONT_LISTING_ARGS = Object.freeze([
  '-command',
  "Get-ItemProperty 'HKLM:\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts' | Get-Member -MemberType NoteProperty | Select-Object -ExpandProperty Name",
]);

function webViewFontQuery() {
  return typeof globalThis.queryLocalFonts === 'function' ? () => globalThis.queryLocalFonts() : null;
}

function listingText(output) {
  if (typeof output === 'string') return output;
  return typeof output?.stdout === 'string' ? output.stdout : '';
}

/**
 * Runs one synchronisation. `options` replace what the page reaches outside
 * itself: `queryLocalFonts` (null where the web view has none), `execute`
 * (program, args) and `storage`.
 */
export async function syncSystemFonts(store, options = {}) {
  const {
    queryLocalFonts = webViewFontQuery(),
    execute = (program, args) => platformShell.execute(program, args),
    storage = globalThis.localStorage,
    log = console,
  } = options;
  store.setState({ fontSyncBusy: true });
  const names = new Set(store.getState().fontList);
  try {
    if (queryLocalFonts) {
      try {
        for (const font of await queryLocalFonts()) {
          if (font?.family) names.add(font.family);
        }
      } catch (error) {
        log.warn('Local font query failed:', error);
      }
    }
    let output;
    try {
      output = await execute(FONT_LISTING_PROGRAM, [...FONT_LISTING_ARGS]);
    } catch {
      // The grants refuse running programs: keep what the web view gave, leave the cache.
      store.setState({ fontList: sortFontNames(names) });
      return;
    }
    for (const line of listingText(output).split('\n')) {
      const family = cleanFontListingLine(line);
      if (family) names.add(family);
    }
    const list = sortFontNames(names);
    store.setState({ fontList: list });
    try {
      storage?.setItem(FONT_CACHE_KEY, JSON.stringify(list));
    } catch (error) {
      log.warn('Font list not cached:', error);
    }
  } finally {
    store.setState({ fontSyncBusy: false });
  }
}
