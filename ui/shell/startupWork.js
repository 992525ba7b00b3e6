// The root's start-up work, in its order, once the services it needs have loaded (right after the
// first paint): the server templates (the cached list at once, the server's answer when it
// comes), the alert's refocus, the store's default templates, the silent update check, the
// restore of the project state, then the template scan. The asynchronous steps end in any order
// and each sets only its own list. Returns what puts the page's own alert back.
import { DEFAULT_SERVER_SCRIPT_URL, SERVER_BASE_KEY, readSetting } from './serverSettings.js';

export function runStartupWork(services, root) {
  const { templateServer, templateCatalogue, projectState, refocusAfterAlert } = services;
  root.setServerTemplates(templateServer.readCachedServerTemplates().map(templateServer.normalizeServerTemplate));
  const serverBase = readSetting(SERVER_BASE_KEY) ?? DEFAULT_SERVER_SCRIPT_URL;
  templateServer
    .fetchServerTemplates(serverBase)
    .then((entries) => {
      if (root.isActive() && Array.isArray(entries)) {
        root.setServerTemplates(entries.map(templateServer.normalizeServerTemplate).filter(Boolean));
      }
    })
    .catch((error) => console.error('Server template sync failed:', error));
  const restoreAlert = refocusAfterAlert(window);
  templateServer
    .fetchCustomDefaultTemplates()
    .then((list) => {
      if (root.isActive() && Array.isArray(list) && list.length > 0) root.setDefaultTemplates(list);
    })
    .catch((error) => console.error('Failed to fetch custom server default templates:', error));
  root.checkForUpdate();
  root.restore(projectState.readProjectState(projectState.pageStorage()));
  templateCatalogue
    .listSavedTemplates()
    .then((list) => {
      if (root.isMounted() && Array.isArray(list)) root.setSavedTemplates(list);
    })
    .catch((error) => console.error('Template scan failed:', error));
  return restoreAlert;
}
