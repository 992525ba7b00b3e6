// Addresses of the maker's servers and the two stored settings that override them. The page
// offers no editor for the settings; they are read from local storage as they stand.

export const DEFAULT_SERVER_BASE = 'https://templates.plix-cardwright.example';
export const DEFAULT_SERVER_SCRIPT_URL = `${DEFAULT_SERVER_BASE}/server_scripts/plix_api.php`;
export const DEFAULT_STORE_URL = 'https://store.plix-cardwright.example';
export const DEFAULT_DOWNLOAD_URL = 'https://download.plix-cardwright.example/download/PLIX_CARDWRIGHT_Setup.exe';

export const SERVER_BASE_KEY = 'plix_subdomain_api_url';
export const STORE_URL_KEY = 'plix_store_url';

/** The text stored under `key`, or null when nothing (or nothing readable) is stored. */
export function readSetting(key) {
  try {
    const value = localStorage.getItem(key);
    return value === null || value === '' ? null : value;
  } catch {
    return null;
  }
}
