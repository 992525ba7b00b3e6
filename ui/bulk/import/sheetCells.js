// Rewrites the display texts of a worksheet's cells so that every record value reads as
// the user expects it on a card: long numbers in full digits, dates as DD/MM/YYYY.

const EXPONENT_DISPLAY = /[eE][+-]?\d+/;
const EXPONENT_TEXT = /^[+-]?\d+(\.\d+)?[eE][+-]?\d+$/;
const YEAR_MONTH_DAY = /^(\d{4})[-/](\d{1,2})[-/](\d{1,2})$/;
const DAY_MONTH_YEAR = /^(\d{1,2})[-/. ](\d{1,2})[-/. ](\d{4})$/;
const HALF_DAY_MS = 12 * 60 * 60 * 1000;

let numberFormat;
let decimalMark;

// A number in full digits: no exponent, no grouping, at most three decimals, with the
// decimal mark of the default locale. Digits come from the stored value, so a twelve-digit
// id shown as "1.23457E+11" keeps all twelve, and they stay ASCII digits with a plain "-"
// in every locale: an id, roll or phone number must still match the photo named after it.
export function writeOutNumber(value) {
  numberFormat ??= new Intl.NumberFormat('en-US', { useGrouping: false, maximumFractionDigits: 3 });
  decimalMark ??= new Intl.NumberFormat().formatToParts(1.5).find((part) => part.type === 'decimal')?.value ?? '.';
  return numberFormat.format(value).replace('.', decimalMark);
}

const twoDigits = (text) => String(text).padStart(2, '0');

// The calendar day of a date cell. Twelve hours are added before reading the UTC day so a
// midnight stored with a time-zone shift still lands on its own day.
export function formatDateCell(date) {
  const day = new Date(date.getTime() + HALF_DAY_MS);
  return `${twoDigits(day.getUTCDate())}/${twoDigits(day.getUTCMonth() + 1)}/${day.getUTCFullYear()}`;
}

// Rewrites a typed text that matches one of the three patterns; any other text is kept as
// it stands (untrimmed).
// Day and month are not range-checked, and a two-digit year matches nothing.
export function rewriteCellText(text) {
  const trimmed = text.trim();
  if (EXPONENT_TEXT.test(trimmed)) {
    const value = Number(trimmed);
    return Number.isNaN(value) ? text : writeOutNumber(value);
  }
  let match = YEAR_MONTH_DAY.exec(trimmed);
  if (match) return `${twoDigits(match[3])}/${twoDigits(match[2])}/${match[1]}`;
  match = DAY_MONTH_YEAR.exec(trimmed);
  if (match) return `${twoDigits(match[1])}/${twoDigits(match[2])}/${match[3]}`;
  return text;
}

function displayTextOf(cell) {
  if (typeof cell.w === 'string') return cell.w;
  // Text cells read without formatting (CSV taken as plain text) may carry no display text.
  if (cell.w === undefined && cell.t === 's' && typeof cell.v === 'string') return cell.v;
  return undefined;
}

// Rewrites the display texts of one SheetJS worksheet in place.
export function normalizeSheetCells(sheet) {
  for (const address in sheet) {
    if (address[0] === '!') continue;
    const cell = sheet[address];
    if (!cell) continue;

    if (cell.t === 'n' && typeof cell.v === 'number' && Number.isFinite(cell.v)) {
      if (!cell.w || EXPONENT_DISPLAY.test(cell.w)) cell.w = writeOutNumber(cell.v);
    }

    if (cell.t === 'd' || cell.v instanceof Date) {
      if (cell.v instanceof Date && !Number.isNaN(cell.v.getTime())) cell.w = formatDateCell(cell.v);
      continue;
    }

    const text = displayTextOf(cell);
    if (text !== undefined) {
      const rewritten = rewriteCellText(text);
      if (rewritten !== text) cell.w = rewritten;
    }
  }
}
