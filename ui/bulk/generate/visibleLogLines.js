// Which lines of the generation log are drawn: the log panel draws only the lines in view
// (and a few around them), each of one fixed height, so that its page holds a bounded
// number of lines however long the run's log grows (some 40,000 lines at 10,000 records).

/** Height of one log line, CSS pixels (12 px monospace at line height 1.5). */
export const LOG_LINE_HEIGHT = 18;
/** Height of the log's scrolling view, CSS pixels. */
export const LOG_VIEW_HEIGHT = 200;
/** Lines drawn beyond each edge of the view, so that a short scroll shows no gap. */
export const LOG_OVERSCAN_LINES = 10;

/**
 * The lines to draw, `{ from, to }` (from included, to not), for a view scrolled to
 * `scrollTop` over a log of `total` lines.
 */
export function visibleLogLines(scrollTop, total, viewHeight = LOG_VIEW_HEIGHT, lineHeight = LOG_LINE_HEIGHT, overscan = LOG_OVERSCAN_LINES) {
  const count = Math.max(0, Math.floor(Number(total) || 0));
  const top = Math.max(0, Number(scrollTop) || 0);
  const first = Math.floor(top / lineHeight);
  const from = Math.min(count, Math.max(0, first - overscan));
  const to = Math.min(count, first + Math.ceil(viewHeight / lineHeight) + 1 + overscan);
  return { from, to: Math.max(from, to) };
}
