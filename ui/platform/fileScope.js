// Which paths the file-system plug-in may touch: the granted folders with everything
// beneath them, plus the files and folders the user picked in a dialog during the run.
// A path is first resolved the way the system looks it up, part by part: an existing
// symbolic link is followed where it stands, and ".." steps back from where the path
// really is at that point. So "Documents/link/../x" is beside the link's target, not in
// Documents, just as the system would find it. Folders then match on whole components
// only, so "Documents2" is not inside "Documents". The caller must act on the answered
// path, never on the text it was given, so that a link changed in between cannot lead
// elsewhere. The desktop host applies the same rules (host/src/acl/fs_scope.cpp).

// Linux follows at most 40 links in one lookup; the same bound stops link loops here.
const LINK_HOPS = 40;

export function forbiddenPath(path) {
  return new Error(`forbidden path: ${path}`);
}

// The parts of a POSIX path as the host's path type splits it: repeated separators
// collapse, and a trailing separator leaves one empty last part (so a link named before
// it is still followed, as the system does for "link/").
function partsOf(text) {
  const body = text.replace(/^\/+/, '');
  const parts = body.split('/').filter(Boolean);
  if (body.endsWith('/') && parts.length > 0) parts.push('');
  return parts;
}

function parentOf(path) {
  const cut = path.lastIndexOf('/');
  return cut <= 0 ? '/' : path.slice(0, cut);
}

function childOf(folder, name) {
  return folder === '/' ? `/${name}` : `${folder}/${name}`;
}

/**
 * The path the system would reach. Throws a short reason for an empty or relative path, a
 * NUL, or a link loop. With keepLast the last part stays as named (removing a link removes
 * the link, not what it points to).
 * @param readLink answers the target text of a symbolic link at a resolved path, or undefined
 */
export function resolveRealPath(path, readLink = () => undefined, { keepLast = false } = {}) {
  if (typeof path !== 'string' || path === '') throw new Error('empty path');
  if (path.includes('\0')) throw new Error('path contains NUL');
  if (!path.startsWith('/')) throw new Error('path is not absolute');

  const queue = partsOf(path);
  let result = '/';
  let hops = 0;
  while (queue.length > 0) {
    const part = queue.shift();
    if (part === '' || part === '.') continue;
    if (part === '..') {
      result = parentOf(result);
      continue;
    }
    const candidate = childOf(result, part);
    if (keepLast && queue.length === 0) {
      result = candidate;
      break;
    }
    const target = readLink(candidate);
    if (typeof target === 'string') {
      hops += 1;
      if (hops > LINK_HOPS) throw new Error('too many levels of symbolic links');
      // A relative target continues from the link's folder, an absolute one from the root.
      if (target.startsWith('/')) result = '/';
      queue.unshift(...partsOf(target));
      continue;
    }
    result = candidate;
  }
  return result;
}

function isWithin(path, folder) {
  return path === folder || path.startsWith(folder === '/' ? '/' : `${folder}/`);
}

/**
 * @param roots folders granted with everything beneath them (absolute POSIX paths)
 * @param realPath resolves an absolute path as the system would (see resolveRealPath),
 *   taking { keepLast }; throws when the path cannot be resolved
 */
export function createFileScope({ roots, realPath = (path, options) => resolveRealPath(path, undefined, options) }) {
  const pickedFiles = new Set();
  const pickedFolders = new Set();

  // Undefined when the path cannot name a place: it is then refused, never guessed at.
  function resolved(path, keepLast = false) {
    try {
      return realPath(path, { keepLast });
    } catch {
      return undefined;
    }
  }

  function allowed(target) {
    return (
      roots.some((root) => {
        const folder = resolved(root);
        return folder !== undefined && isWithin(target, folder);
      }) ||
      pickedFiles.has(target) ||
      pickedFolders.has(target) ||
      (target !== '/' && pickedFolders.has(parentOf(target)))
    );
  }

  return {
    /**
     * The resolved path to act on; throws "forbidden path: <path>" when it lies outside.
     * With keepLast the last part is not followed, for operations on a link itself.
     */
    check(path, { keepLast = false } = {}) {
      const target = resolved(path, keepLast);
      if (target === undefined || !allowed(target)) throw forbiddenPath(path);
      return target;
    },
    /** A file picked in an open or save dialog: that one file. */
    addPickedFile(path) {
      const target = resolved(path);
      if (target !== undefined) pickedFiles.add(target);
    },
    /** A folder picked in an open dialog: the folder and the entries directly inside it. */
    addPickedFolder(path) {
      const target = resolved(path);
      if (target !== undefined) pickedFolders.add(target);
    },
  };
}
