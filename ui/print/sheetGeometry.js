// The geometry of the printed sheets: slot and page sizes, rows, slots per page, page count and
// the page size of the print jobs. All lengths in millimetres; plain arithmetic on the tuning.
import { cardSizeMm, isQuarterTurn } from '../model/cardSize.js';
import { isSingleCardLayout } from './printLayouts.js';

/** The height of A4, used for the rows of "a4-grid" whatever the paper. */
const A4_WIDTH = 210;
const A4_HEIGHT = 297;
const PHOTO_LONG = 152.4;
const PHOTO_SHORT = 101.6;
// Rows are counted from a division; a hair of tolerance keeps an exact fit from losing a row.
const ROW_TOLERANCE = 1e-9;

/** A length as CSS reads it: the shortest plain decimal that reads back as the same value. */
export function formatMm(value) {
  return String(Number(value));
}

function pageOf(layout, orientation, slotWidth, slotHeight) {
  switch (layout) {
    case 'a4-grid':
    case 'a4-4x6-card':
      return { pageWidth: A4_WIDTH, pageHeight: A4_HEIGHT };
    case 'layout-4x6':
      return { pageWidth: PHOTO_LONG, pageHeight: PHOTO_SHORT };
    case 'paper-4x6-1card':
      return orientation === 'landscape'
        ? { pageWidth: PHOTO_LONG, pageHeight: PHOTO_SHORT }
        : { pageWidth: PHOTO_SHORT, pageHeight: PHOTO_LONG };
    case 'pvc-direct':
      return { pageWidth: slotWidth, pageHeight: slotHeight };
    default:
      return { pageWidth: A4_WIDTH, pageHeight: A4_HEIGHT };
  }
}

function rowsOf(layout, slotHeight, gapY) {
  if (layout === 'a4-grid') {
    // At least one row: a slot taller than the page still gets a page of its own.
    return Math.max(1, Math.floor((A4_HEIGHT + gapY) / (slotHeight + gapY) + ROW_TOLERANCE));
  }
  return layout === 'a4-4x6-card' ? 2 : 1;
}

function slotsPerPageOf(layout, rows) {
  if (isSingleCardLayout(layout)) return 1;
  if (layout === 'a4-grid') return 2 * rows;
  if (layout === 'a4-4x6-card') return 4;
  return 2;
}

function numberOr0(value) {
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

/**
 * The sheet geometry of a layout id, a tuning, the print orientation ("landscape" or
 * "portrait") and the number of prepared records. Only the tuning's `rotation` turns the cards.
 */
export function sheetGeometry(layout, tuning, orientation, recordCount = 0) {
  const t = tuning && typeof tuning === 'object' ? tuning : {};
  const landscape = orientation === 'landscape';
  const turned = isQuarterTurn(t);
  const card = cardSizeMm(layout, landscape, turned, { cardMarginX: 0, cardMarginY: 0 });
  const slot = cardSizeMm(layout, landscape, turned, t);
  const gapX = numberOr0(t.gapX);
  const gapY = numberOr0(t.gapY);
  const singleCard = isSingleCardLayout(layout);
  const { pageWidth, pageHeight } = pageOf(layout, orientation, slot.width, slot.height);
  const rows = rowsOf(layout, slot.height, gapY);
  const slotsPerPage = slotsPerPageOf(layout, rows);
  const gridWidth = 2 * slot.width + gapX;
  const gridHeight = rows * slot.height + (rows - 1) * gapY;
  const count = Math.max(0, Math.floor(Number(recordCount)) || 0);
  const a4Paper = layout === 'a4-grid' || layout === 'a4-4x6-card';
  return {
    layout,
    orientation: landscape ? 'landscape' : 'portrait',
    turned,
    cardWidth: card.width,
    cardHeight: card.height,
    slotWidth: slot.width,
    slotHeight: slot.height,
    singleCard,
    pageWidth,
    pageHeight,
    rows,
    slotsPerPage,
    gapX,
    gapY,
    gridWidth,
    gridHeight,
    topOffset: Math.max(0, (pageHeight - gridHeight) / 2),
    pageCount: count === 0 ? 1 : Math.ceil(count / slotsPerPage),
    pageSize: a4Paper ? 'A4 portrait' : `${formatMm(pageWidth)}mm ${formatMm(pageHeight)}mm`,
    pageAlignment: singleCard ? 'center' : 'flex-start',
  };
}

/** A margin as stored: a number, or the empty text (or missing) when the front's value applies. */
function isEmptyMargin(value) {
  return value === undefined || value === null || value === '';
}

/** The top and left margin of a side: the back's own, each replaced by the front's when empty. */
export function sideMargins(tuning, side) {
  const t = tuning && typeof tuning === 'object' ? tuning : {};
  const top = numberOr0(t.marginTop);
  const left = numberOr0(t.marginLeft);
  if (side !== 'back') return { top, left };
  return {
    top: isEmptyMargin(t.marginTopBack) ? top : numberOr0(t.marginTopBack),
    left: isEmptyMargin(t.marginLeftBack) ? left : numberOr0(t.marginLeftBack),
  };
}

/**
 * The record shown in slot `slot` of a page side, as its position in the page: on the back of a
 * multi-card layout the two slots of each row change places, so that the sheet turned over about
 * its vertical axis puts each back behind its front.
 */
export function slotRecordOffset(slot, side, singleCard) {
  if (side !== 'back' || singleCard) return slot;
  return slot % 2 === 0 ? slot + 1 : slot - 1;
}

/**
 * The slots of one page side, in reading order: `{ slot, index, record }` with `index` the
 * record's position in the prepared list, or null and no record for an empty slot.
 */
export function pageSlots(records, geometry, page, side) {
  const list = Array.isArray(records) ? records : [];
  const first = page * geometry.slotsPerPage;
  const slots = [];
  for (let slot = 0; slot < geometry.slotsPerPage; slot += 1) {
    const index = first + slotRecordOffset(slot, side, geometry.singleCard);
    const pageEnd = Math.min(list.length, first + geometry.slotsPerPage);
    slots.push(index < pageEnd ? { slot, index, record: list[index] } : { slot, index: null, record: null });
  }
  return slots;
}
