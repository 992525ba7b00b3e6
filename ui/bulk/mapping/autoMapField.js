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
 * fields, a text of 18 characters or more without ":" whose id names no data, or a fixed figure.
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
  if (!content.includes(':') && content.length >= MIN_TITLE_LENGTH && !DATA_ID_WORDS.some((word) => id.includes(word))) return true;
  return isFixedFigure(field);
}

/**
 * True for a fixed figure such as the session "2025 - 2026": a text without placeholder and
 * without a letter whose name and id belong to no keyword group. A column of exactly its name
 * or id still fills it.
 */
function isFixedFigure(field) {
  const content = textOf(field.content).trim();
  return content !== '' && !hasPlaceholder(content) && !/\p{L}/u.test(content)
    && fieldGroups([field.name, field.id].map(normalizeFieldKey), 'text').length === 0;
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

const GROUP_OF = Object.fromEntries(FieldKeywordTable.map((group, index) => [group.standsFor, index]));
const PERSON_NAME = GROUP_OF["person's name"];
/** Groups of dates: a text that says "date" belongs to none of the others. */
const DATE_GROUPS = new Set([GROUP_OF['date of birth'], GROUP_OF.validity, GROUP_OF['date of joining']]);
/** Field types that show a picture: such a field is filled only from its type's own group. */
const PICTURE_TYPE_GROUPS = { photo: GROUP_OF.photo, signature: GROUP_OF.signature };
/**
 * A key that says nothing by itself: "name" makes a field a person's name only when it is the
 * whole key ("{Spouse Name}" is no pupil's name).
 */
const WEAK_KEY = 'name';
/** Words that say nothing by themselves: a shared stretch that is only one of them joins nothing. */
const WEAK_WORDS = new Set(['name', 'no', 'number', 'date', 'id', 'code']);
/** A name ending in one of these is a number, never a person's name ("Student ID"). */
const NUMBER_ENDING = /(id|no|number|num|code)$/;
/** Column words that name an institution, never a person ("School Name"). */
const INSTITUTION_WORDS = StaticLabelWords.map(normalizeFieldKey);

/** True when the normalised text says "date" ("candidate" and "update" do not). */
function saysDate(text) {
  return text.replace(/candidate|update/g, '').includes('date');
}

/** The length of the longest key of the group found inside one of the texts (0: none). */
function longestKeyIn(group, texts, type = null) {
  let longest = 0;
  for (const key of group.keys) {
    if (key.length <= longest) continue;
    const found = key === WEAK_KEY ? texts.includes(key) : texts.some((text) => text.includes(key));
    if (found || key === type) longest = key.length;
  }
  return longest;
}

/**
 * The groups a field belongs to: a picture field to its type's group; otherwise those of its
 * key, name or id, the person's name only when no other group applies, dates only to the
 * groups of dates; of these the ones with the longest applying key (ties keep table order):
 * "fathers_name" makes "{Father's Name}" a father's field, not a person's name.
 */
function fieldGroups(texts, type) {
  if (Object.hasOwn(PICTURE_TYPE_GROUPS, type)) return [PICTURE_TYPE_GROUPS[type]];
  let applying = KEYWORD_GROUPS.map((group, order) => ({ order, length: longestKeyIn(group, texts, type) }))
    .filter((entry) => entry.length > 0);
  if (texts.some(saysDate)) applying = applying.filter((entry) => DATE_GROUPS.has(entry.order));
  if (applying.some((entry) => entry.order !== PERSON_NAME) || NUMBER_ENDING.test(texts[0])) {
    applying = applying.filter((entry) => entry.order !== PERSON_NAME);
  }
  const longest = Math.max(0, ...applying.map((entry) => entry.length));
  return applying.filter((entry) => entry.length === longest).map((entry) => entry.order);
}

/**
 * The groups a column belongs to, by the words of the groups' `matches` in its name; the
 * person's name only when it matches no other group and names neither a number nor an
 * institution; a column that says "date" only to the groups of dates ("Admission Date" is no
 * admission number).
 */
function columnGroups(key) {
  let groups = KEYWORD_GROUPS.map((group, order) => (group.matches.some((match) => key.includes(match)) ? order : -1))
    .filter((order) => order >= 0);
  if (saysDate(key)) groups = groups.filter((order) => DATE_GROUPS.has(order));
  const notAPerson = groups.some((order) => order !== PERSON_NAME) || NUMBER_ENDING.test(key)
    || INSTITUTION_WORDS.some((word) => key.includes(word));
  if (notAPerson) groups = groups.filter((order) => order !== PERSON_NAME);
  return new Set(groups);
}

/**
 * The columns in normalised form, each with its groups; worked out once per column list,
 * since a whole pass asks for every field.
 */
const keyedColumnsOf = new WeakMap();
function keyedColumns(columns) {
  let keyed = keyedColumnsOf.get(columns);
  if (!keyed) {
    keyed = columns.map((column) => {
      const key = normalizeFieldKey(column);
      return { column, key, groups: columnGroups(key) };
    });
    keyedColumnsOf.set(columns, keyed);
  }
  return keyed;
}

/** The first column of the group, one of that group alone before one that is also of others. */
function keywordColumn(columns, groups) {
  for (const group of groups) {
    const hits = columns.filter((column) => column.groups.has(group));
    if (hits.length > 0) return hits.find((column) => column.groups.size === 1) ?? hits[0];
  }
  return null;
}

/** True when one name holds the other, and the held one is more than a word that says nothing. */
function sharesStretch(columnKey, text) {
  if (text.length < MIN_SUBSTRING_LENGTH) return false;
  const held = columnKey.includes(text) ? text : text.includes(columnKey) ? columnKey : null;
  return held !== null && !WEAK_WORDS.has(held);
}

/** The column chosen for one field, or null. One column may be chosen for any number of fields. */
export function autoMapField(field, columns, fields) {
  if (!field || typeof field !== 'object' || !Array.isArray(columns) || columns.length === 0) return null;
  const keyed = keyedColumns(columns);

  if (field.type === 'text' && isFixedFigure(field)) {
    const names = [normalizeFieldKey(field.name), normalizeFieldKey(field.id)].filter((text) => text !== '');
    return keyed.find((c) => names.includes(c.key))?.column ?? null;
  }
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

  // A field of a keyword group is filled from a column of that group or of its exact name,
  // else stays unmapped: never one person's data in another's field.
  const groups = fieldGroups([key, name, id], textOf(field.type).toLowerCase());
  if (groups.length > 0) return keywordColumn(keyed, groups)?.column ?? null;

  const shared = keyed.find(
    (c) => c.groups.size === 0 && c.key.length >= MIN_SUBSTRING_LENGTH && (sharesStretch(c.key, key) || sharesStretch(c.key, name)),
  );
  return shared ? shared.column : null;
}
