// Copies and comparisons of design data (element lists, faces, snapshots).
// Element contents may hold whole pictures as data URLs: copies share those
// texts (strings are immutable), so a history of 50 snapshots does not hold 50
// copies of every picture.

/** A deep copy of plain data: objects and lists are new, texts and numbers shared. */
export function cloneDesignData(value) {
  if (Array.isArray(value)) return value.map(cloneDesignData);
  if (value !== null && typeof value === 'object') {
    const out = {};
    for (const key of Object.keys(value)) out[key] = cloneDesignData(value[key]);
    return out;
  }
  return value;
}

function jsonValue(value) {
  if (value === undefined || typeof value === 'function' || typeof value === 'symbol') return undefined;
  if (typeof value === 'number' && !Number.isFinite(value)) return null;
  return value;
}

/**
 * True when the two values have the same JSON text: fields compared in their
 * own order, fields holding undefined left out, as JSON.stringify writes them;
 * done without writing the texts, so equal pictures cost one pointer check.
 */
export function sameJson(a, b) {
  if (a === b) return true;
  const x = jsonValue(a);
  const y = jsonValue(b);
  if (x === y) return true;
  if (x === null || y === null || typeof x !== 'object' || typeof y !== 'object') {
    return typeof x === 'number' && typeof y === 'number' ? x === y : x === y;
  }
  if (Array.isArray(x) !== Array.isArray(y)) return false;
  if (Array.isArray(x)) {
    if (x.length !== y.length) return false;
    for (let i = 0; i < x.length; i += 1) {
      const p = jsonValue(x[i]) ?? null;
      const q = jsonValue(y[i]) ?? null;
      if (!sameJson(p, q)) return false;
    }
    return true;
  }
  const keysX = Object.keys(x).filter((k) => jsonValue(x[k]) !== undefined);
  const keysY = Object.keys(y).filter((k) => jsonValue(y[k]) !== undefined);
  if (keysX.length !== keysY.length) return false;
  for (let i = 0; i < keysX.length; i += 1) {
    if (keysX[i] !== keysY[i]) return false;
    if (!sameJson(x[keysX[i]], y[keysY[i]])) return false;
  }
  return true;
}

/**
 * `next` with each element equal in content to an element of `previous` (same
 * id, same JSON text) replaced by that earlier object, each earlier object
 * taken at most once. An edit then hands the canvas and the layers list new
 * objects only for the elements it changed, and their views of every other
 * element are not drawn again.
 */
export function sharingUnchanged(previous, next) {
  if (!Array.isArray(previous) || !Array.isArray(next)) return next;
  const byId = new Map();
  for (const el of previous) {
    const id = isPlainObject(el) ? el.id : undefined;
    if (id !== undefined && !byId.has(id)) byId.set(id, el);
  }
  return next.map((el) => {
    const id = isPlainObject(el) ? el.id : undefined;
    const earlier = id === undefined ? undefined : byId.get(id);
    if (earlier === undefined || !sameJson(earlier, el)) return el;
    byId.delete(id);
    return earlier;
  });
}

export function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}
