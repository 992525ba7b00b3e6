// Native message boxes and file dialogs. A message box does not hold up the page's
// script: the promise settles when the box closes, and nobody has to wait for it.
import { invokeBridge } from './bridge.js';

// Only the keys that were given go over the bridge.
function given(fields) {
  return Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined));
}

export async function message(text, { title, kind } = {}) {
  await invokeBridge('plugin:dialog|message', given({ message: String(text), title, kind, buttons: 'Ok' }));
}

/** A yes/no question; true only when the user pressed Yes. */
export async function ask(text, { title, kind } = {}) {
  const pressed = await invokeBridge('plugin:dialog|message', given({ message: String(text), title, kind, buttons: 'YesNo' }));
  return pressed === 'Yes';
}

/** The picked path, a list of paths when `multiple`, or null when cancelled. */
export function open({ title, multiple, directory, filters, defaultPath } = {}) {
  return invokeBridge('plugin:dialog|open', given({ title, multiple, directory, filters, defaultPath }));
}

/** The chosen path, or null when cancelled. */
export function save({ title, defaultPath, filters } = {}) {
  return invokeBridge('plugin:dialog|save', given({ title, defaultPath, filters }));
}
