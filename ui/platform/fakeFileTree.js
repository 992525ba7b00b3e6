// An in-memory POSIX file tree for the platform fake: folders, files and symbolic links,
// with the operating system's error texts for the failures the page can meet.
import { isAbsolute, normalize } from './pathSyntax.js';

const LINK_LIMIT = 40;

export function osError(message, code) {
  return new Error(`${message} (os error ${code})`);
}
const notFound = () => osError('No such file or directory', 2);
const notAFolder = () => osError('Not a directory', 20);
const isAFolder = () => osError('Is a directory', 21);

function parentOf(path) {
  const cut = path.lastIndexOf('/');
  return cut <= 0 ? '/' : path.slice(0, cut);
}

function nameOf(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

function childPath(folder, name) {
  return folder === '/' ? `/${name}` : `${folder}/${name}`;
}

function toBytes(content) {
  return typeof content === 'string' ? new TextEncoder().encode(content) : new Uint8Array(content);
}

export function createFakeFileTree() {
  const nodes = new Map([['/', { type: 'folder' }]]);

  function absolute(path) {
    if (typeof path !== 'string' || !isAbsolute(path)) throw new Error(`not an absolute path: ${path}`);
    return normalize(path);
  }

  /** Follows the symbolic links of every existing part of a normalised absolute path. */
  function realPath(path, depth = 0) {
    if (depth > LINK_LIMIT) throw osError('Too many levels of symbolic links', 40);
    let current = '/';
    for (const segment of path.split('/').filter(Boolean)) {
      const next = childPath(current, segment);
      const node = nodes.get(next);
      if (node?.type === 'link') {
        const target = isAbsolute(node.target) ? node.target : `${current}/${node.target}`;
        current = realPath(normalize(target), depth + 1);
      } else current = next;
    }
    return current;
  }

  function requireFolder(path) {
    const node = nodes.get(path);
    if (!node) throw notFound();
    if (node.type !== 'folder') throw notAFolder();
  }

  function children(folder) {
    return [...nodes.keys()].filter((path) => path !== '/' && parentOf(path) === folder).sort();
  }

  function makeFolders(path) {
    if (path === '/') return;
    const node = nodes.get(path);
    if (node?.type === 'folder') return;
    if (node) throw osError('File exists', 17);
    makeFolders(parentOf(path));
    nodes.set(path, { type: 'folder' });
  }

  function writeBytes(path, bytes) {
    requireFolder(parentOf(path));
    if (nodes.get(path)?.type === 'folder') throw isAFolder();
    nodes.set(path, { type: 'file', bytes: new Uint8Array(bytes) });
  }

  function readBytes(path) {
    const node = nodes.get(path);
    if (!node) throw notFound();
    if (node.type === 'folder') throw isAFolder();
    return node.bytes;
  }

  function removeTree(path) {
    for (const child of children(path)) removeTree(child);
    nodes.delete(path);
  }

  // The operations of the file-system plug-in, on paths already checked and resolved.
  const operations = {
    exists: (path) => nodes.has(path),
    mkdir(path, recursive) {
      if (recursive) return makeFolders(path);
      if (nodes.has(path)) throw osError('File exists', 17);
      requireFolder(parentOf(path));
      nodes.set(path, { type: 'folder' });
    },
    readDir(path) {
      requireFolder(path);
      return children(path).map((child) => {
        const type = nodes.get(child).type;
        return { name: nameOf(child), isDirectory: type === 'folder', isFile: type === 'file', isSymlink: type === 'link' };
      });
    },
    readBytes,
    writeBytes,
    remove(path, recursive) {
      const node = nodes.get(path);
      if (!node || path === '/') throw notFound();
      if (node.type === 'folder' && children(path).length > 0) {
        if (!recursive) throw osError('Directory not empty', 39);
        removeTree(path);
      } else nodes.delete(path);
    },
  };

  // What a test sees and prepares: paths follow links, parents are created on writing.
  const files = {
    write(path, content) {
      const target = realPath(absolute(path));
      makeFolders(parentOf(target));
      writeBytes(target, toBytes(content));
    },
    read(path) {
      const node = nodes.get(realPath(absolute(path)));
      return node?.type === 'file' ? node.bytes : undefined;
    },
    readText(path) {
      const bytes = files.read(path);
      return bytes === undefined ? undefined : new TextDecoder().decode(bytes);
    },
    exists: (path) => nodes.has(realPath(absolute(path))),
    isFolder: (path) => nodes.get(realPath(absolute(path)))?.type === 'folder',
    mkdir: (path) => makeFolders(realPath(absolute(path))),
    symlink(path, target) {
      const link = absolute(path);
      makeFolders(realPath(parentOf(link)));
      nodes.set(link, { type: 'link', target });
    },
    /** Every file path beneath the folder (the whole tree by default), sorted. */
    list(folder = '/') {
      const base = realPath(absolute(folder));
      return [...nodes.entries()]
        .filter(([path, node]) => node.type === 'file' && (base === '/' || path.startsWith(`${base}/`)))
        .map(([path]) => path)
        .sort();
    },
  };

  return { files, operations, realPath };
}
