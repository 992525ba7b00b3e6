// The system's default handlers: the browser for addresses, the file browser or the
// program registered for a file.
import { invokeBridge } from './bridge.js';

export async function openUrl(url) {
  await invokeBridge('plugin:opener|open_url', { url: String(url) });
}

export async function openPath(path) {
  await invokeBridge('plugin:opener|open_path', { path: String(path) });
}

export async function revealItemInDir(path) {
  await invokeBridge('plugin:opener|reveal_item_in_dir', { path: String(path) });
}
