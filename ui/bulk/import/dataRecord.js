// The id of an imported record, `plix_id`: "rec_", the spreadsheet's sanitised base name,
// "_" and the record's position. It names the record's dataset (its photo folder and the
// folder its card images are written to); the print center prints it on the card.
export function recordIdFor(sheetBase, index) {
  return `rec_${sheetBase}_${index}`;
}
