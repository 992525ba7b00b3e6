// The seven tabs of the application, in the sidebar's order, and the routing rules the root
// applies to the active tab id.

export const TABS = Object.freeze([
  Object.freeze({ id: 'dashboard', label: 'Dashboard' }),
  Object.freeze({ id: 'folders', label: 'Manage Folders' }),
  Object.freeze({ id: 'designer', label: 'Card Designer' }),
  Object.freeze({ id: 'data', label: 'Import Data' }),
  Object.freeze({ id: 'generate', label: 'Bulk Generate' }),
  Object.freeze({ id: 'print', label: 'Print Center' }),
  Object.freeze({ id: 'settings', label: 'Settings' }),
]);

export const DEFAULT_TAB = 'dashboard';

const TAB_IDS = new Set(TABS.map((tab) => tab.id));

// Tabs whose pages list the saved templates, so entering them rescans the catalogue.
const TEMPLATE_TABS = new Set(['designer', 'generate', 'print']);

export function isKnownTab(tabId) {
  return TAB_IDS.has(tabId);
}

/** The page a tab id shows: any id the root does not know shows the Dashboard. */
export function pageOfTab(tabId) {
  return isKnownTab(tabId) ? tabId : DEFAULT_TAB;
}

export function rescansTemplatesOnEntry(tabId) {
  return TEMPLATE_TABS.has(tabId);
}
