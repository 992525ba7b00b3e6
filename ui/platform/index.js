// Everything the page does outside itself goes through here: host commands and the
// shell's plug-ins (file system, paths, dialogs, opener). Each group's module is loaded
// on first use, and every call first checks that the desktop host is present; in a plain
// browser it rejects with PlatformUnavailableError and the caller takes its fallback.
import { PlatformUnavailableError } from './PlatformUnavailableError.js';
import { hostBridge, hostGivesBytes, hostTakesBytes } from './bridge.js';

export { PlatformUnavailableError };

export function hasHost() {
  return hostBridge() !== undefined;
}

/** True when the host writes pictures sent as plain pixels as PNG files (`fs.writePngPixels`): the desktop host does, a plain browser and the fake do not. */
export function hostWritesPixels() {
  return hostTakesBytes();
}

// One import per module for the whole run; a failed import is tried again on the next call.
function loadOnce(importModule) {
  let pending = null;
  return () => {
    pending ??= importModule().catch((error) => {
      pending = null;
      throw error;
    });
    return pending;
  };
}

function guarded(load, group, names) {
  const operations = {};
  for (const name of names) {
    const operation = `${group}.${name}`;
    operations[name] = async (...args) => {
      if (!hasHost()) throw new PlatformUnavailableError(operation);
      const module = await load();
      return module[name](...args);
    };
  }
  return Object.freeze(operations);
}

const loadHostCommands = loadOnce(() => import('./hostCommands.js'));
const loadFileSystem = loadOnce(() => import('./fileSystem.js'));
const loadPathService = loadOnce(() => import('./pathService.js'));
const loadDialogs = loadOnce(() => import('./dialogs.js'));
const loadOpener = loadOnce(() => import('./opener.js'));
const loadShell = loadOnce(() => import('./shell.js'));
const loadPhotoWork = loadOnce(() => import('./photoWork.js'));

/** A host command by name with one object of named arguments. */
export async function invokeHost(command, args) {
  if (!hasHost()) throw new PlatformUnavailableError(`invokeHost("${command}")`);
  const module = await loadHostCommands();
  return module.invokeHost(command, args);
}

export const fs = guarded(loadFileSystem, 'fs', [
  'exists', 'mkdir', 'readDir', 'readFile', 'pictureAddress', 'readTextFile', 'readTextFileLines', 'writeFile', 'writePngPixels', 'writeTextFile', 'remove',
]);

export const paths = guarded(loadPathService, 'paths', [
  'documentDir', 'tempDir', 'appDataDir', 'homeDir', 'join', 'dirname', 'extname', 'basename', 'normalize', 'resolve', 'isAbsolute',
]);

export const dialog = guarded(loadDialogs, 'dialog', ['message', 'ask', 'open', 'save']);

export const opener = guarded(loadOpener, 'opener', ['openUrl', 'openPath', 'revealItemInDir']);

export const shell = guarded(loadShell, 'shell', ['execute']);


/** True where the host does the photo import's pixel work (`photoWork`): the desktop program. */
export function hostDoesPhotoWork() {
  return hostTakesBytes() && hostGivesBytes();
}

export const photoWork = guarded(loadPhotoWork, 'photoWork', ['open', 'crop']);
