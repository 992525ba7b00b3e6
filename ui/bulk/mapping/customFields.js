// The operations on the generator's field list: adding a custom field through the form,
// removing a row, and clearing the whole mapping. Each takes the current values and gives
// whole new ones; nothing is changed in place.
import { CUSTOM_FIELD_PREFIX, isCustomFieldId } from './mappableFields.js';

export const BLANK_FIELD_NAME_MESSAGE = 'Field name daalein!';

/** The custom-field form as it opens (an empty font means the default font). */
export const CUSTOM_FIELD_FORM_DEFAULTS = Object.freeze({
  name: '',
  type: 'text',
  side: 'front',
  fontFamily: '',
  fontSize: 14,
  color: '#000000',
  x: 50,
  y: 200,
  width: 180,
  height: 25,
});

/** The fonts the form and the mapping rows offer, in order, with their shown labels. */
export const GENERATOR_FONTS = Object.freeze([
  { value: 'Inter', label: 'Inter' },
  { value: 'Poppins', label: 'Poppins' },
  { value: 'Roboto', label: 'Roboto' },
  { value: 'Montserrat', label: 'Montserrat' },
  { value: 'Arial', label: 'Arial' },
  { value: 'Hind', label: 'Hind (Hindi)' },
  { value: 'Kalam', label: 'Kalam' },
  { value: 'Bebas Neue', label: 'Bebas Neue' },
  { value: 'Dancing Script', label: 'Dancing Script' },
  { value: 'Playfair Display', label: 'Playfair Display' },
]);

/**
 * The custom fields with the form's field appended, or null when the form's name is blank.
 * The field: the form's values, id "custom_" and the time in milliseconds, `side` and
 * `targetSide` the form's side (else "front"), the form's font else the default font, and
 * `content` equal to its name.
 */
export function addCustomField(customFields, form, defaultFont, now = Date.now) {
  const name = typeof form?.name === 'string' ? form.name : '';
  if (name.trim() === '') return null;
  const side = form.side || 'front';
  const field = {
    ...form,
    id: `${CUSTOM_FIELD_PREFIX}${now()}`,
    side,
    targetSide: side,
    fontFamily: form.fontFamily || defaultFont,
    content: name,
  };
  return [...(Array.isArray(customFields) ? customFields : []), field];
}

/**
 * Removes one row of the field list: a table row or a template field is hidden, a custom
 * field leaves the custom fields (a placed value field with its label); its field-map entry
 * goes in every case. Gives the new
 * `{ hiddenFieldIds, customFields, fieldMap }`, each the same value when it does not change.
 */
export function removeMappableField(id, { hiddenFieldIds = [], customFields = [], fieldMap = {} }) {
  let hidden = hiddenFieldIds;
  let custom = customFields;
  if (!String(id).includes('__row__') && isCustomFieldId(id)) {
    // A placed value takes its own label with it: "custom_val_…" and "custom_lbl_…" share a tail.
    const label = String(id).startsWith(PLACED_VALUE_PREFIX) ? PLACED_LABEL_PREFIX + String(id).slice(PLACED_VALUE_PREFIX.length) : null;
    custom = customFields.filter((field) => field?.id !== id && field?.id !== label);
  } else if (!hiddenFieldIds.includes(id)) {
    hidden = [...hiddenFieldIds, id];
  }
  let map = fieldMap;
  if (fieldMap && Object.hasOwn(fieldMap, id)) {
    map = { ...fieldMap };
    delete map[id];
  }
  return { hiddenFieldIds: hidden, customFields: custom, fieldMap: map };
}

const PLACED_VALUE_PREFIX = `${CUSTOM_FIELD_PREFIX}val_`;
const PLACED_LABEL_PREFIX = `${CUSTOM_FIELD_PREFIX}lbl_`;

/** "🔄 Reset": an empty field map and no custom fields, without a question. */
export function resetMapping({ setFieldMap, setCustomFields }) {
  setFieldMap({});
  setCustomFields([]);
}
