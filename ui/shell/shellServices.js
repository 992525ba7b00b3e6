// The root's services that the first paint does not need: the template catalogue, the template
// server client, the update check, the project state's storage, the alert's refocus and the
// start-up work that uses them (shellServiceModules.js, one request). Loaded once, right after the
// first paint, and shared by every later call.
let loading = null;

export function loadShellServices() {
  loading ??= import('./shellServiceModules.js');
  return loading;
}
