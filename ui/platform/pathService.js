// Known folders come from the host; the rest of the path arithmetic is done in the page.
import { invokeBridge } from './bridge.js';
import * as syntax from './pathSyntax.js';

function knownFolder(directory) {
  return invokeBridge('plugin:path|resolve_directory', { directory });
}

export const documentDir = () => knownFolder('Document');
export const tempDir = () => knownFolder('Temp');
export const appDataDir = () => knownFolder('AppData');
export const homeDir = () => knownFolder('Home');

export const join = async (...parts) => syntax.join(...parts);
export const dirname = async (path) => syntax.dirname(path);
export const extname = async (path) => syntax.extname(path);
export const basename = async (path, ext) => syntax.basename(path, ext);
export const normalize = async (path) => syntax.normalize(path);
export const isAbsolute = async (path) => syntax.isAbsolute(path);

/** Only a path with no absolute part needs the host, which knows its own current folder. */
export async function resolve(...parts) {
  return syntax.resolveAbsolute(...parts) ?? invokeBridge('plugin:path|resolve', { paths: parts.map(String) });
}
