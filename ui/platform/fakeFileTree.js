// An in-memory POSIX file tree for the platform fake: folders, files and symbolic links,
// with the operating system's error texts for the failures the page can meet.
import { resolveRealPath } from './fileScope.js';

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

function toBytes(content) {
  return typeof content === 'string' ? new TextEncoder().encode(content) : new Uint8Array(content);
}

export function createFakeFileTree() {
  const nodes = new Map([['/', { type: 'folder' }]]);

  function absolute(path) {
    if (typeof path !== 'string' || !path.startsWith('/')) throw new Error(`not an absolute path: ${path}`);
    return path;
  }

  // The tree is keyed by resolved paths: no key passes through a link.
  const readLink = (path) => {
    const node = nodes.get(path);
    return node?.type === 'link' ? node.target : undefined;
  };

  /**
   * Where the system would find an absolute path: each existing link followed where it
   * stands, ".." applied to where the path really is (see resolveRealPath); with keepLast
   * the last part stays as named.
   */
  function realPath(path, options) {
    return resolveRealPath(path, readLink, options);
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
      const link = realPath(absolute(path), { keepLast: true });
      makeFolders(parentOf(link));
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
