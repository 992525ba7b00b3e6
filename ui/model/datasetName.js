// The dataset name of a record: the spreadsheet's sanitised base name, which names the
// record's photo folder and its output folder.

/**
 * The record's `plix_id` as text without a leading "rec_" and then without a
 * trailing "_" and digits; the empty text when the record has none.
 * "rec_school_3" → "school"; "rec_fallback_3" → "fallback".
 */
export function datasetNameOf(record) {
  const id = record && typeof record === 'object' ? record.plix_id : undefined;
  if (id === undefined || id === null || id === '') return '';
  return String(id).replace(/^rec_/, '').replace(/_\d+$/, '');
}
