// The id of an imported record: it names the record's dataset (its photo folder and the
// folder its card images are written to) and its place in the list. The print center and
// the generator read it back as `plix_id`.
export const RECORD_ID_KEY = 'plix_id';

export function recordIdFor(sheetBase, index) {
  return `rec_${sheetBase}_${index}`;
}
