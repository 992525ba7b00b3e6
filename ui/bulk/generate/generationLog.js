// The generation log: its lines kept in chunks, so that a view redraws only the chunk that
// grew, not every line per new entry (a run of 10,000 records writes some 40,000 lines).

/** Lines per chunk. */
export const LOG_CHUNK_LINES = 100;

// The options toLocaleTimeString fills in by itself. One formatter for every line: each call of
// toLocaleTimeString builds a formatter of its own, some milliseconds apiece, which over the
// 40,000 lines of a long run came to minutes.
const LOG_TIME_FORMAT = new Intl.DateTimeFormat('en-IN', {
  timeZone: 'Asia/Kolkata', hour: 'numeric', minute: 'numeric', second: 'numeric',
});

/** The time of a log line: the locale time text of "en-IN" in India Standard Time, whatever the machine's own zone. */
export function logTime(date) {
  return LOG_TIME_FORMAT.format(date);
}

/** The number of lines in a log's chunks. */
export function logLineCount(chunks) {
  if (!Array.isArray(chunks) || chunks.length === 0) return 0;
  return (chunks.length - 1) * LOG_CHUNK_LINES + chunks[chunks.length - 1].length;
}

/** The log's lines from `from` to `to` (not included), read from its chunks (every chunk but the last is full). */
export function logLinesBetween(chunks, from, to) {
  const lines = [];
  const end = Math.min(to, logLineCount(chunks));
  for (let i = Math.max(0, from); i < end; i += 1) lines.push(chunks[Math.floor(i / LOG_CHUNK_LINES)][i % LOG_CHUNK_LINES]);
  return lines;
}

/**
 * A log: `append(msg, type)` adds `{ msg, type, time }` ("info" when no type is
 * given) stamped by `now()`; `chunks` is the list of chunks, each a frozen list
 * of entries (a full chunk never changes again); `entries()` all of them in order.
 */
export function createGenerationLog(now = () => new Date()) {
  let chunks = [];
  return {
    get chunks() {
      return chunks;
    },
    append(msg, type = 'info') {
      const entry = Object.freeze({ msg, type, time: logTime(now()) });
      const last = chunks[chunks.length - 1];
      if (!last || last.length >= LOG_CHUNK_LINES) chunks = [...chunks, Object.freeze([entry])];
      else chunks = [...chunks.slice(0, -1), Object.freeze([...last, entry])];
      return entry;
    },
    clear() {
      chunks = [];
    },
    entries() {
      return chunks.flat();
    },
  };
}
