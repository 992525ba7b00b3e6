// The generator's list of spreadsheet columns. Automatic mapping, the field-map controls and
// the generator page all try columns in this order, and the first hit wins.

/** Keys a record carries for the program's own use, never offered as columns. */
function isOwnKey(key) {
  return key === '' || key === 'plix_id' || key === '__rowNum__' || key.startsWith('__');
}

/**
 * Every key of every record in the order first met (records in order, each record's keys in
 * their order), less "plix_id", "__rowNum__", keys beginning with "__" and empty keys.
 */
export function dataColumns(records) {
  if (!Array.isArray(records)) return [];
  const seen = new Set();
  for (const record of records) {
    if (record === null || typeof record !== 'object' || Array.isArray(record)) continue;
    for (const key of Object.keys(record)) {
      if (!isOwnKey(key)) seen.add(key);
    }
  }
  return [...seen];
}
