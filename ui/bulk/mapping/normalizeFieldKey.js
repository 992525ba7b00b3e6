// The form in which the generator compares field keys, field names and ids, column names and
// the words of the keyword table: lower case, without colons, white space, hyphens,
// underscores, apostrophes and double quotes ("Father's_Name:" becomes "fathersname").
// It is the very rule by which a card's label texts are recognised, so both stay one.
import { labelKey } from '../../model/fieldValues.js';

export function normalizeFieldKey(text) {
  return labelKey(text);
}
