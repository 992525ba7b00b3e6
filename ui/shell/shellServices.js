// The root's services that the first paint does not need: the template catalogue, the template
// server client, the update check and the project state's storage. Loaded once, right after the first paint, and shared by
// every later call.
let loading = null;

export function loadShellServices() {
  loading ??= Promise.all([
    import('./templateCatalogue.js'),
    import('./templateServer.js'),
    import('./updateCheck.js'),
    import('./projectState.js'),
  ]).then(([templateCatalogue, templateServer, updateCheck, projectState]) => ({
    templateCatalogue,
    templateServer,
    updateCheck,
    projectState,
  }));
  return loading;
}
