// Template server client: the server's templates with their cache, and the store's default
// templates. Nothing here reaches the user: an unreachable server gives the cached list.
import { DEFAULT_SERVER_BASE, DEFAULT_STORE_URL, SERVER_BASE_KEY, STORE_URL_KEY, readSetting } from './serverSettings.js';

export const SERVER_CACHE_KEY = 'plix_server_templates_cache';
export const SERVER_LAST_SYNC_KEY = 'plix_server_templates_last_sync';

const trimSlashes = (text) => String(text).trim().replace(/\/+$/, '');

/**
 * The addresses asked for the template list, in order, each once. `base` is the given base
 * (used whole, script name included); `storedBase` the stored server base, of which a script
 * address stands for the folder that holds it.
 */
export function serverTemplateAddresses(base, storedBase = DEFAULT_SERVER_BASE) {
  const a = trimSlashes(typeof base === 'string' && base !== '' ? base : storedBase);
  let b = trimSlashes(storedBase);
  if (b.includes('.php')) b = b.slice(0, b.lastIndexOf('/'));
  const candidates = [
    `${DEFAULT_SERVER_BASE}/server_scripts/get_templates.php`,
    `${b}/server_scripts/get_templates.php`,
    `${b}/templates/get_templates.php`,
    `${b}/get_templates.php`,
    `${a}/server_scripts/get_templates.php`,
    `${a}/templates/get_templates.php`,
    `${a}/get_templates.php`,
  ];
  return [...new Set(candidates)];
}

/**
 * The template list of one answer's text, or null when the answer is not usable: an object
 * with `success` true and a `templates` list (empty counts), or a list with at least one entry.
 */
export function templateListOfAnswer(text) {
  const trimmed = String(text ?? '').trim();
  if (!trimmed.startsWith('{') && !trimmed.startsWith('[')) return null;
  let parsed;
  try {
    parsed = JSON.parse(trimmed);
  } catch {
    return null;
  }
  if (trimmed.startsWith('{')) {
    return parsed && parsed.success === true && Array.isArray(parsed.templates) ? parsed.templates : null;
  }
  return Array.isArray(parsed) && parsed.length > 0 ? parsed : null;
}

function keyOfEntry(entry) {
  return entry.id || entry.fileName || entry.name;
}

/** Entries with an `id`, `fileName` or `name`, the first of each key (`id`, else `fileName`, else `name`). */
export function dedupeServerEntries(list) {
  const seen = new Set();
  const kept = [];
  for (const entry of list) {
    if (!entry || typeof entry !== 'object') continue;
    const key = keyOfEntry(entry);
    if (!key || seen.has(key)) continue;
    seen.add(key);
    kept.push(entry);
  }
  return kept;
}

async function fetchTemplateList(address) {
  try {
    const response = await fetch(address, { headers: { Accept: 'application/json' }, cache: 'no-store' });
    if (!response.ok) return null;
    return templateListOfAnswer(await response.text());
  } catch {
    return null;
  }
}

/**
 * Promise of the server's entries (raw, de-duplicated), asking the candidate addresses one after
 * another; the first usable answer replaces the cache. Without one: the cached list. Never fails.
 */
export async function fetchServerTemplates(base) {
  const storedBase = readSetting(SERVER_BASE_KEY) ?? DEFAULT_SERVER_BASE;
  for (const address of serverTemplateAddresses(base, storedBase)) {
    const list = await fetchTemplateList(address);
    if (list === null) continue;
    const entries = dedupeServerEntries(list);
    try {
      localStorage.setItem(SERVER_CACHE_KEY, JSON.stringify(entries));
      localStorage.setItem(SERVER_LAST_SYNC_KEY, new Date().toISOString());
      console.log(`Successfully synced ${entries.length} templates from server.`);
    } catch (error) {
      console.warn('Failed to write server templates to local storage:', error);
    }
    return entries;
  }
  return readCachedServerTemplates();
}

/** The cached server entries (de-duplicated), or an empty list. */
export function readCachedServerTemplates() {
  let text;
  try {
    text = localStorage.getItem(SERVER_CACHE_KEY);
  } catch {
    return [];
  }
  if (text === null) return [];
  try {
    const parsed = JSON.parse(text);
    return Array.isArray(parsed) ? dedupeServerEntries(parsed) : [];
  } catch (error) {
    console.warn('Failed to parse cached server templates:', error);
    return [];
  }
}

/** One server entry as a `TemplateRecord`; null for a missing entry. */
export function normalizeServerTemplate(entry) {
  if (entry === null || entry === undefined) return null;
  const data = entry.templateData ?? entry;
  const id = entry.id || entry.fileName || `server_${entry.name || 'template'}`;
  return {
    id,
    fileName: entry.fileName || `${id}.json`,
    name: entry.name || 'Server Template',
    category: entry.category || 'Server',
    orientation: entry.orientation || data.orientation || 'portrait',
    isServerTemplate: true,
    fileUrl: entry.fileUrl || null,
    front: data.front || { elements: data.elements || [], bg: data.bgFront || '#ffffff' },
    back: data.back || { elements: [], bg: data.bgBack || '#ffffff' },
    dimensions: data.dimensions || { width: 350, height: 500 },
  };
}

/** The stored store address when one other than the default is stored, else null. */
export function customStoreAddress() {
  const stored = readSetting(STORE_URL_KEY);
  if (stored === null || stored.trim() === '' || stored.trim() === DEFAULT_STORE_URL) return null;
  return trimSlashes(stored);
}

/**
 * Promise of the store's default templates exactly as sent (a list, or an object's `templates`),
 * asked only when a store address other than the default is stored; empty otherwise and on any
 * failure.
 */
export async function fetchCustomDefaultTemplates() {
  const store = customStoreAddress();
  if (store === null) return [];
  try {
    const response = await fetch(`${store}/templates/get_templates.php`, { cache: 'no-store' });
    if (!response.ok) return [];
    const text = (await response.text()).trim();
    if (!text.startsWith('[') && !text.startsWith('{')) return [];
    const parsed = JSON.parse(text);
    const list = Array.isArray(parsed) ? parsed : (parsed?.templates ?? []);
    return Array.isArray(list) ? list : [];
  } catch (error) {
    console.warn('Failed to fetch custom server default templates:', error);
    return [];
  }
}
