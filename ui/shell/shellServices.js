// The root's services that the first paint does not need: the template catalogue, the template
// server client, the update check, the project state's storage, the alert's refocus and the
// start-up work that uses them. Loaded once, right after the first paint, and shared by every
// later call.
let loading = null;

export function loadShellServices() {
  loading ??= Promise.all([
    import('./templateCatalogue.js'),
    import('./templateServer.js'),
    import('./updateCheck.js'),
    import('./projectState.js'),
    import('./refocusAfterAlert.js'),
    import('./startupWork.js'),
  ]).then(([templateCatalogue, templateServer, updateCheck, projectState, { refocusAfterAlert }, startupWork]) => ({
    templateCatalogue,
    templateServer,
    updateCheck,
    projectState,
    refocusAfterAlert,
    startupWork,
  }));
  return loading;
}
