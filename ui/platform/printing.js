// The end of a print operation. In the desktop program the page's print may return while the
// print dialog is still open; the host then counts each print operation that is over (printed,
// failed or cancelled) in `__PLIX_PRINTS_FINISHED__` and announces it with the window event
// "plix-print-finished". Outside the host, a print returns when its dialog has closed.
import { hostBridge } from './bridge.js';

const FINISHED_EVENT = 'plix-print-finished';

function finishedCount() {
  return typeof window === 'undefined' ? 0 : Number(window.__PLIX_PRINTS_FINISHED__) || 0;
}

/**
 * Call just before a print starts. The returned function gives a promise that settles once
 * that print is over: at once outside the host, else when the host has reported one more
 * finished print operation than before the start.
 */
export function watchPrintEnd() {
  if (hostBridge() === undefined) return () => Promise.resolve();
  const before = finishedCount();
  return () => new Promise((resolve) => {
    if (finishedCount() > before) {
      resolve();
      return;
    }
    const check = () => {
      if (finishedCount() <= before) return;
      window.removeEventListener(FINISHED_EVENT, check);
      resolve();
    };
    window.addEventListener(FINISHED_EVENT, check);
  });
}
