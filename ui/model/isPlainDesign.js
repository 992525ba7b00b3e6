// A design document as the renderers accept it: a plain object.

/** True for a non-null object that is not a list. */
export function isPlainDesign(value) {
  return !!value && typeof value === 'object' && !Array.isArray(value);
}
