// Which paths the file-system plug-in may touch: the granted folders with everything
// beneath them, plus the files and folders the user picked in a dialog during the run.
// The path is normalised ("." and "..") before matching and the symbolic links of its
// existing parts are followed, so neither "Documents/../x" nor a link inside Documents
// that points elsewhere gets out; folders match on whole components only, so
// "Documents2" is not inside "Documents". The caller must then act on the answered path,
// never on the text it was given, or the system would resolve ".." after a link itself.
import { isAbsolute, normalize } from './pathSyntax.js';

export function forbiddenPath(path) {
  return new Error(`forbidden path: ${path}`);
}

function isWithin(path, folder) {
  return path === folder || path.startsWith(folder.endsWith('/') ? folder : `${folder}/`);
}

function parentOf(path) {
  const cut = path.lastIndexOf('/');
  return cut <= 0 ? '/' : path.slice(0, cut);
}

/**
 * @param roots folders granted with everything beneath them (absolute POSIX paths)
 * @param realPath follows the symbolic links of the parts of a normalised absolute path that exist
 */
export function createFileScope({ roots, realPath = (path) => path }) {
  const pickedFiles = new Set();
  const pickedFolders = new Set();

  function physical(path) {
    return realPath(normalize(path));
  }

  return {
    /** The path to act on; throws "forbidden path: <path>" when the path lies outside. */
    check(path) {
      if (typeof path !== 'string' || path.includes('\0') || !isAbsolute(path)) throw forbiddenPath(path);
      const target = physical(path);
      const allowed =
        roots.some((root) => isWithin(target, physical(root))) ||
        pickedFiles.has(target) ||
        pickedFolders.has(target) ||
        pickedFolders.has(parentOf(target));
      if (!allowed) throw forbiddenPath(path);
      return target;
    },
    /** A file picked in an open or save dialog: that one file. */
    addPickedFile(path) {
      if (typeof path === 'string' && isAbsolute(path) && !path.includes('\0')) pickedFiles.add(physical(path));
    },
    /** A folder picked in an open dialog: the folder and the entries directly inside it. */
    addPickedFolder(path) {
      if (typeof path === 'string' && isAbsolute(path) && !path.includes('\0')) pickedFolders.add(physical(path));
    },
  };
}
