// The choice of a spreadsheet column for one card field, by name: fixed labels first, then
// the exact name, then the keyword table, then a shared stretch of the name.
import { hasPlaceholder, isLabelEnding, isStaticLabelText } from '../../model/fieldValues.js';
import { FieldKeywordTable, StaticLabelWords } from './fieldKeywordTable.js';
import { isCustomFieldId } from './mappableFields.js';
import { normalizeFieldKey } from './normalizeFieldKey.js';

const PLACEHOLDER = /\{([^}]+)\}/;
/** Ids that name a data field even when the text is long. */
const DATA_ID_WORDS = ['name', 'address', 'student'];
/** Column names that fill a school's title. */
const SCHOOL_COLUMNS = new Set(['school', 'schoolname']);
/** Shorter names than this are never matched by a shared stretch. */
const MIN_SUBSTRING_LENGTH = 3;
/** A long text without a colon is a title, unless its id says otherwise. */
const MIN_TITLE_LENGTH = 18;

const KEYWORD_GROUPS = FieldKeywordTable.map((group) => ({
  keys: [...new Set(group.keys.map(normalizeFieldKey))],
  matches: [...new Set(group.matches.map(normalizeFieldKey))],
}));

function textOf(value) {
  return value === undefined || value === null ? '' : String(value);
}

function isPresent(value) {
  return value !== undefined && value !== null && value !== '';
}

/**
 * True when the field is a fixed title or label that keeps its own text rather than a data
 * field. Only texts without a placeholder can be one: a text ending in ":", a text holding a
 * word of `StaticLabelWords` (in its content, id or name), a static label text among the other
 * fields, or a text of 18 characters or more without ":" whose id names no data.
 */
export function isStaticLabelField(field, fields) {
  if (field?.type !== 'text') return false;
  const content = textOf(field.content).trim();
  if (hasPlaceholder(content)) return false;
  if (isLabelEnding(content)) return true;
  const texts = [field.content, field.id, field.name].map((value) => textOf(value).toLowerCase());
  if (StaticLabelWords.some((word) => texts.some((text) => text.includes(word)))) return true;
  if (isStaticLabelText(field, Array.isArray(fields) ? fields : [])) return true;
  const id = textOf(field.id).toLowerCase();
  return !content.includes(':') && content.length >= MIN_TITLE_LENGTH && !DATA_ID_WORDS.some((word) => id.includes(word));
}

/**
 * The key a field is matched by: the first placeholder's name; for a custom field its name,
 * else its content; its name when not blank; for a text what stands before the first ":" (else
 * the whole text); else its name, id or type.
 */
export function fieldMatchKey(field) {
  const content = textOf(field.content).trim();
  const placeholder = PLACEHOLDER.exec(content);
  if (placeholder) return placeholder[1].trim();
  if (isCustomFieldId(field.id)) {
    if (isPresent(field.name)) return textOf(field.name);
    return textOf(field.content);
  }
  if (textOf(field.name).trim() !== '') return textOf(field.name);
  if (field.type === 'text') {
    const colon = content.indexOf(':');
    return colon >= 0 ? content.slice(0, colon).trim() : content;
  }
  if (isPresent(field.name)) return textOf(field.name);
  if (isPresent(field.id)) return textOf(field.id);
  return textOf(field.type);
}

/** The length of the longest key of the group found inside one of the texts (0: none). */
function longestKeyIn(group, texts, type = null) {
  let longest = 0;
  for (const key of group.keys) {
    if (key.length > longest && (texts.some((text) => text.includes(key)) || key === type)) longest = key.length;
  }
  return longest;
}

/**
 * The groups that apply to a field, the one with the longest applying key first (ties keep
 * table order): "fathers_name" makes "{Father's Name}" a father's field before the shorter
 * "name" makes it a person's name.
 */
function applyingGroups(texts, type) {
  return KEYWORD_GROUPS.map((group, order) => ({ group, order, length: longestKeyIn(group, texts, type) }))
    .filter((entry) => entry.length > 0)
    .sort((a, b) => b.length - a.length || a.order - b.order);
}

/**
 * The columns in normalised form, each with the length of its longest key per group; worked
 * out once per column list, since a whole pass asks for every field.
 */
const keyedColumnsOf = new WeakMap();
function keyedColumns(columns) {
  let keyed = keyedColumnsOf.get(columns);
  if (!keyed) {
    keyed = columns.map((column) => {
      const key = normalizeFieldKey(column);
      return { column, key, groupLengths: KEYWORD_GROUPS.map((group) => longestKeyIn(group, [key])) };
    });
    keyedColumnsOf.set(columns, keyed);
  }
  return keyed;
}

/**
 * True when a column's own name says, by a longer key, that it belongs to another group than
 * this one ("Father Name" is a father's column, though it also holds "name").
 */
function belongsToNarrowerGroup(column, groupIndex) {
  const own = column.groupLengths[groupIndex];
  return column.groupLengths.some((length, index) => index !== groupIndex && length > own);
}

function keywordColumn(columns, texts, type) {
  for (const { group, order } of applyingGroups(texts, type)) {
    const hits = columns.filter((column) => group.matches.some((match) => column.key.includes(match)));
    if (hits.length === 0) continue;
    return hits.find((column) => !belongsToNarrowerGroup(column, order)) ?? hits[0];
  }
  return null;
}

function sharesStretch(columnKey, text) {
  return text.length >= MIN_SUBSTRING_LENGTH && (columnKey.includes(text) || text.includes(columnKey));
}

/** The column chosen for one field, or null. One column may be chosen for any number of fields. */
export function autoMapField(field, columns, fields) {
  if (!field || typeof field !== 'object' || !Array.isArray(columns) || columns.length === 0) return null;
  const keyed = keyedColumns(columns);

  if (isStaticLabelField(field, fields)) {
    const content = normalizeFieldKey(textOf(field.content).trim());
    const hit = keyed.find((c) => SCHOOL_COLUMNS.has(c.key) || (content !== '' && c.key === content));
    return hit ? hit.column : null;
  }

  const key = normalizeFieldKey(fieldMatchKey(field));
  const name = normalizeFieldKey(field.name);
  const id = normalizeFieldKey(field.id);
  const exact = keyed.find((c) => c.key !== '' && (c.key === key || c.key === name || c.key === id));
  if (exact) return exact.column;

  const type = textOf(field.type).toLowerCase();
  const byKeyword = keywordColumn(keyed, [key, name, id], type);
  if (byKeyword) return byKeyword.column;

  const shared = keyed.find(
    (c) => c.key.length >= MIN_SUBSTRING_LENGTH && (sharesStretch(c.key, key) || sharesStretch(c.key, name)),
  );
  return shared ? shared.column : null;
}
