// Copies per card: shown at once as typed, applied 800 ms after the last change so that the
// records and every card on every sheet are not prepared again for each digit.

export const MIN_COPIES = 1;
export const MAX_COPIES = 999;
export const COPIES_DELAY_MS = 800;

/** The whole number at the start of the text, 1 when there is none or it is 0, held within 1 to 999. */
export function parseCopies(text) {
  const n = Number.parseInt(String(text ?? '').trim(), 10);
  if (!Number.isFinite(n) || n === 0) return MIN_COPIES;
  return Math.min(MAX_COPIES, Math.max(MIN_COPIES, n));
}

/**
 * `setCopiesDebounced(text)`: calls `show(n)` at once and `apply(n)` `delay` ms after the last
 * call, a pending application cancelled by each new call. `cancel()` drops a pending one
 * (the page calls it when it is left).
 */
export function createCopiesSetter({ show, apply, delay = COPIES_DELAY_MS }) {
  let timer = null;
  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  const setCopiesDebounced = (text) => {
    const copies = parseCopies(text);
    show(copies);
    cancel();
    timer = setTimeout(() => {
      timer = null;
      apply(copies);
    }, delay);
    return copies;
  };
  setCopiesDebounced.cancel = cancel;
  return setCopiesDebounced;
}
