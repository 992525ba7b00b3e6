// Path arithmetic done in the page, so that joining a folder and a file name costs no
// bridge round-trip (the photo lookup tries dozens of names per record). The style
// follows the path itself: "C:\..." and "\\server\share" paths are Windows paths, all
// others POSIX, which is what the host's known folders look like on each system.

const POSIX = {
  separator: '/',
  isSeparator: (ch) => ch === '/',
  // The root part of a path: "/" or nothing.
  splitRoot: (path) => (path.startsWith('/') ? ['/', path.slice(1)] : ['', path]),
};

const WINDOWS = {
  separator: '\\',
  isSeparator: (ch) => ch === '/' || ch === '\\',
  splitRoot: (path) => {
    const unc = /^[\\/]{2}([^\\/]+)[\\/]+([^\\/]+)[\\/]*/.exec(path);
    if (unc) return [`\\\\${unc[1]}\\${unc[2]}\\`, path.slice(unc[0].length)];
    const drive = /^([A-Za-z]:)([\\/]*)/.exec(path);
    if (drive) return [drive[2] ? `${drive[1]}\\` : drive[1], path.slice(drive[0].length)];
    if (/^[\\/]/.test(path)) return ['\\', path.replace(/^[\\/]+/, '')];
    return ['', path];
  },
};

function looksLikeWindows(path) {
  return /^[A-Za-z]:/.test(path) || /^\\\\/.test(path) || (path.includes('\\') && !path.includes('/'));
}

function styleOf(...paths) {
  return paths.some((p) => typeof p === 'string' && p !== '' && looksLikeWindows(p)) ? WINDOWS : POSIX;
}

function segmentsOf(style, rest) {
  let segments = [];
  let current = '';
  for (const ch of rest) {
    if (style.isSeparator(ch)) {
      segments.push(current);
      current = '';
    } else current += ch;
  }
  segments.push(current);
  segments = segments.filter((segment) => segment !== '');
  return segments;
}

function isRooted(root) {
  return root.endsWith('/') || root.endsWith('\\');
}

function normalizeWith(style, path) {
  const [root, rest] = style.splitRoot(path);
  const kept = [];
  for (const segment of segmentsOf(style, rest)) {
    if (segment === '.') continue;
    if (segment === '..') {
      if (kept.length > 0 && kept[kept.length - 1] !== '..') kept.pop();
      else if (!isRooted(root)) kept.push('..'); // above the root there is nothing; a relative path keeps its climb
      continue;
    }
    kept.push(segment);
  }
  const body = kept.join(style.separator);
  if (root === '' && body === '') return '.';
  return root + body;
}

/** Collapses repeated separators, "." and "..", and drops a trailing separator. */
export function normalize(path) {
  return normalizeWith(styleOf(path), String(path));
}

/** Joins the parts with the separator and normalises; empty parts are skipped, and a later absolute part does not restart the path. */
export function join(...parts) {
  const style = styleOf(...parts);
  const present = parts.map(String).filter((part) => part !== '');
  return present.length === 0 ? '.' : normalizeWith(style, present.join(style.separator));
}

export function isAbsolute(path) {
  const text = String(path);
  const style = styleOf(text);
  return isRooted(style.splitRoot(text)[0]);
}

/** Resolves the parts right to left until one is absolute; answers null when none is (the host's current folder would be needed). */
export function resolveAbsolute(...parts) {
  const texts = parts.map(String).filter((part) => part !== '');
  for (let i = texts.length - 1; i >= 0; i -= 1) {
    if (isAbsolute(texts[i])) return join(...texts.slice(i));
  }
  return null;
}

export function dirname(path) {
  const text = String(path);
  const style = styleOf(text);
  const [root, rest] = style.splitRoot(text);
  const segments = segmentsOf(style, rest);
  if (segments.length <= 1) return root === '' ? '.' : root;
  return root + segments.slice(0, -1).join(style.separator);
}

/** The last part of the path; when `ext` is given and ends the name (and is not the whole name) it is cut off. */
export function basename(path, ext) {
  const text = String(path);
  const style = styleOf(text);
  const segments = segmentsOf(style, style.splitRoot(text)[1]);
  const name = segments.length === 0 ? '' : segments[segments.length - 1];
  if (ext && name !== ext && name.endsWith(ext)) return name.slice(0, -ext.length);
  return name;
}

/** The extension with its dot (".png"), or "" when the name has none; a leading dot (".profile") is no extension. */
export function extname(path) {
  const name = basename(path);
  const dot = name.lastIndexOf('.');
  return dot <= 0 ? '' : name.slice(dot);
}
