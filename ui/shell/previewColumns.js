// The columns of the Dashboard's records preview and what each cell shows.

/** The distinct keys of all records in first-met order, without `plix_id`. */
export function previewColumns(records) {
  const columns = new Set();
  for (const record of records ?? []) {
    if (!record || typeof record !== 'object') continue;
    for (const key of Object.keys(record)) if (key !== 'plix_id') columns.add(key);
  }
  return [...columns];
}

/** A cell's text: the value as text, or "-" when it is missing or empty. */
export function previewCellText(record, column) {
  const value = record?.[column];
  if (value === undefined || value === null || value === '') return '-';
  return String(value);
}
