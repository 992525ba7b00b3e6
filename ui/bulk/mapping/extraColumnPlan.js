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

/** Room left between the lowest row of the side and the first placed row. */
const ROW_GAP = 5;
/** Heights of a placed row: a label and value pair, and one text holding both. */
const TWO_COLUMN_ROW_HEIGHT = 20;
const ONE_COLUMN_ROW_HEIGHT = 22;
/** An element this much of the card or more, both ways, is the card's background, not a row. */
const BACKGROUND_SHARE = 0.9;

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
    // The lowest value, not the last one listed: rows go under every value of the side.
    plan.lastY = Math.max(...values.map((v) => numberElse(v.y, 240)));
  }
  // New rows go under the lowest label, value or table of the side, whatever their order.
  const rows = [...labels, ...values, ...list.filter((e) => e.type === 'table')];
  if (rows.length > 0) {
    const lowest = Math.max(...rows.map((e) => numberElse(e.y, 0) + numberElse(e.height, 0)));
    plan.lastY = Math.max(plan.lastY, lowest + ROW_GAP - plan.deltaY);
  }
  return plan;
}

/** The box one placed row of the plan covers, at the row y. */
export function rowBox(plan, y) {
  if (plan.isTwoColumn) {
    const right = Math.max(plan.labelX + plan.labelWidth, plan.valX + plan.valWidth);
    return { x: Math.min(plan.labelX, plan.valX), y, width: right - Math.min(plan.labelX, plan.valX), height: TWO_COLUMN_ROW_HEIGHT };
  }
  return { x: plan.valX, y, width: numberElse(plan.valWidth, 200), height: ONE_COLUMN_ROW_HEIGHT };
}

/** The distance from one placed row to the next: the plan's, and never less than a row. */
export function rowStep(plan) {
  return Math.max(plan.deltaY, rowBox(plan, 0).height);
}

function boxOf(element) {
  return {
    x: numberElse(element.x, 0), y: numberElse(element.y, 0), width: numberElse(element.width, 0), height: numberElse(element.height, 0),
  };
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/**
 * The boxes a placed row must keep clear of: every element and custom field of the side but
 * the card's background (an element covering nearly the whole card).
 */
export function sideObstacles(elements, cardSize) {
  const list = (Array.isArray(elements) ? elements : []).filter((e) => e !== null && typeof e === 'object');
  const isBackground = (box) => cardSize
    && box.width >= BACKGROUND_SHARE * cardSize.width && box.height >= BACKGROUND_SHARE * cardSize.height;
  return list.map(boxOf).filter((box) => !isBackground(box));
}

/** True when the row lies on the card (when its size is known) and covers no obstacle. */
export function rowFits(box, obstacles, cardSize) {
  if (cardSize && (box.x < 0 || box.y < 0 || box.x + box.width > cardSize.width || box.y + box.height > cardSize.height)) return false;
  return !obstacles.some((obstacle) => overlaps(box, obstacle));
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
