// Where and how the columns that no card field uses are laid out as new custom fields on one
// side of the card: like the template's own labels and values, one row under another.
import { hasPlaceholder, isLabelEnding } from '../../model/fieldValues.js';
import { StaticLabelWords } from './fieldKeywordTable.js';
import { CUSTOM_FIELD_PREFIX } from './mappableFields.js';

/** Label texts wider than this are taken for titles, not labels. */
const MAX_LABEL_WIDTH = 140;
/** Value texts wider than this are taken for headings, not values. */
const MAX_VALUE_WIDTH = 200;
/** Gaps between neighbouring labels outside these bounds are not row distances. */
const MIN_ROW_GAP = 12;
const MAX_ROW_GAP = 60;

/** The plan when the side has neither label nor value texts. */
export function startPlan(defaultFont) {
  return {
    isTwoColumn: false,
    labelX: 100,
    labelWidth: 50,
    labelColor: '#64748b',
    labelFontSize: 11,
    labelFontWeight: 'normal',
    labelFontFamily: defaultFont,
    isUppercase: true,
    valX: 155,
    valWidth: 100,
    valColor: '#0f172a',
    valFontSize: 12,
    valFontWeight: 'bold',
    valFontFamily: defaultFont,
    lastY: 240,
    deltaY: 25,
  };
}

function textOf(value) {
  return value === undefined || value === null ? '' : String(value);
}

/** A number of the element: present and neither zero nor empty, else the fallback. */
function numberElse(value, fallback) {
  if (value === undefined || value === null || value === '' || typeof value === 'boolean') return fallback;
  const n = Number(value);
  return Number.isFinite(n) && n !== 0 ? n : fallback;
}

/** A value of the element: present and neither zero nor empty, else the fallback. */
function valueElse(value, fallback) {
  return value === undefined || value === null || value === '' || value === 0 ? fallback : value;
}

function fontWeightOf(element, fallback) {
  return element.bold ? 'bold' : valueElse(element.fontWeight, fallback);
}

/**
 * The x that the most elements share, each counted at its x (else `fallback`). Among equally
 * frequent values the last in this order wins: whole non-negative values ascending, then any
 * other values in the order first met.
 */
function commonX(elements, fallback) {
  const counts = new Map();
  for (const element of elements) {
    const x = numberElse(element.x, fallback);
    counts.set(x, (counts.get(x) ?? 0) + 1);
  }
  const whole = [...counts.keys()].filter((x) => Number.isInteger(x) && x >= 0).sort((a, b) => a - b);
  const others = [...counts.keys()].filter((x) => !(Number.isInteger(x) && x >= 0));
  let best = fallback;
  let bestCount = 0;
  for (const x of [...whole, ...others]) {
    if (counts.get(x) >= bestCount) {
      best = x;
      bestCount = counts.get(x);
    }
  }
  return best;
}

function isLabelText(element) {
  if (element.type !== 'text' || !isLabelEnding(textOf(element.content))) return false;
  if (numberElse(element.width, 0) > MAX_LABEL_WIDTH) return false;
  const content = textOf(element.content).toLowerCase();
  const id = textOf(element.id).toLowerCase();
  return !StaticLabelWords.some((word) => content.includes(word) || id.includes(word));
}

function isValueText(element) {
  return element.type === 'text' && hasPlaceholder(textOf(element.content)) && numberElse(element.width, 0) <= MAX_VALUE_WIDTH;
}

function valueSettings(element, defaultFont, widthFallback) {
  return {
    valWidth: numberElse(element.width, widthFallback),
    valColor: valueElse(element.color, '#0f172a'),
    valFontSize: numberElse(element.fontSize, 12),
    valFontWeight: fontWeightOf(element, 'bold'),
    valFontFamily: valueElse(element.fontFamily, defaultFont),
  };
}

/** The `ExtraColumnPlan` of one side, from that side's template elements. */
export function planExtraColumnFields(elements, defaultFont) {
  const list = (Array.isArray(elements) ? elements : []).filter((e) => e !== null && typeof e === 'object');
  const labels = list.filter(isLabelText);
  const values = list.filter(isValueText);
  const plan = startPlan(defaultFont);

  if (labels.length > 0) {
    plan.isTwoColumn = true;
    plan.labelX = commonX(labels, 100);
    const reference = labels.find((label) => numberElse(label.x, 0) === plan.labelX) ?? labels[0];
    plan.labelWidth = numberElse(reference.width, 50);
    plan.labelColor = valueElse(reference.color, '#64748b');
    plan.labelFontSize = numberElse(reference.fontSize, 11);
    plan.labelFontWeight = fontWeightOf(reference, 'normal');
    plan.labelFontFamily = valueElse(reference.fontFamily, defaultFont);
    plan.isUppercase = labels.some((label) => {
      const content = textOf(label.content);
      return content !== '' && content === content.toUpperCase();
    });

    const right = values.filter((value) => numberElse(value.x, 0) > plan.labelX);
    if (right.length > 0) {
      plan.valX = commonX(right, 155);
      const value = right.find((v) => numberElse(v.x, 0) === plan.valX) ?? right[0];
      Object.assign(plan, valueSettings(value, defaultFont, 100));
    } else {
      plan.valX = plan.labelX + plan.labelWidth + 5;
    }

    if (labels.length >= 2) {
      const ys = labels.map((label) => numberElse(label.y, 0)).sort((a, b) => a - b);
      const gaps = ys.slice(1).map((y, i) => y - ys[i]).filter((gap) => gap > MIN_ROW_GAP && gap < MAX_ROW_GAP);
      if (gaps.length > 0) plan.deltaY = Math.round(gaps.reduce((sum, gap) => sum + gap, 0) / gaps.length);
      plan.lastY = numberElse(ys[ys.length - 1], 300);
    } else {
      plan.lastY = numberElse(reference.y, 240);
    }
  } else if (values.length > 0) {
    const last = values[values.length - 1];
    plan.valX = numberElse(last.x, 50);
    Object.assign(plan, valueSettings(last, defaultFont, 200));
    plan.lastY = numberElse(last.y, 240);
  }
  return plan;
}

/** The title of a column: every "." and "_" a blank, trimmed ("Sr. No." gives "Sr  No"). */
export function columnTitle(column) {
  return String(column).replace(/[._]/g, ' ').trim();
}

/**
 * The custom fields for one extra column, and the id the field map maps to the column:
 * a label and a value field on the row (two-column plan), or one text holding both.
 */
export function extraColumnFields(column, { plan, side, y, time, suffix }) {
  const title = columnTitle(column);
  const labelText = `${plan.isUppercase ? title.toUpperCase() : title}:`;
  const placement = { type: 'text', side, targetSide: side, y };
  const valueLook = {
    fontFamily: plan.valFontFamily, fontSize: plan.valFontSize, color: plan.valColor, fontWeight: plan.valFontWeight,
  };
  if (plan.isTwoColumn) {
    const label = {
      id: `${CUSTOM_FIELD_PREFIX}lbl_${time}${suffix}`,
      name: `${title} (Label)`,
      content: labelText,
      ...placement,
      fontFamily: plan.labelFontFamily,
      fontSize: plan.labelFontSize,
      color: plan.labelColor,
      fontWeight: plan.labelFontWeight,
      x: plan.labelX,
      width: plan.labelWidth,
      height: 20,
    };
    const value = {
      id: `${CUSTOM_FIELD_PREFIX}val_${time}${suffix}`,
      name: column,
      content: `{${column}}`,
      ...placement,
      ...valueLook,
      x: plan.valX,
      width: plan.valWidth,
      height: 20,
    };
    return { fields: [label, value], mappedId: value.id };
  }
  const single = {
    id: `${CUSTOM_FIELD_PREFIX}${time}${suffix}`,
    name: column,
    content: `${labelText} {${column}}`,
    ...placement,
    ...valueLook,
    x: plan.valX,
    width: numberElse(plan.valWidth, 200),
    height: 22,
  };
  return { fields: [single], mappedId: single.id };
}

/**
 * The columns the "Extra Columns" panel offers as chips: those that are no value of the
 * field map and are not, in lower case, "plix_id" or "id".
 */
export function extraColumnChips(columns, fieldMap) {
  const used = new Set(Object.values(fieldMap ?? {}));
  return (columns ?? []).filter((column) => {
    const lower = String(column).toLowerCase();
    return !used.has(column) && lower !== 'plix_id' && lower !== 'id';
  });
}
