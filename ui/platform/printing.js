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

const CSS_PX_PER_MM = 96 / 25.4;

/**
 * The print frame's size in whole CSS pixels for a page of `pageWidth` by `pageHeight` mm.
 * WebKit cuts the print document into pages of the frame document's width times the paper's
 * proportion, rounded down; a page element of just that height fills each page, so the 100th
 * page starts where the first does. A width whose page height lies on a whole pixel is one
 * pixel wider, so that WebKit's rounding and ours never fall apart.
 */
export function printFrameSize(pageWidth, pageHeight) {
  let width = Math.ceil(pageWidth * CSS_PX_PER_MM - 1e-6);
  const exact = () => (width * pageHeight) / pageWidth;
  const near = (v) => Math.abs(v - Math.round(v)) < 0.01;
  if (near(exact())) width += 1;
  return { width, height: Math.max(1, Math.floor(exact())) };
}

/**
 * Names the paper of the next print to the desktop program, whose print dialog then starts on
 * it: WebKit reads no page size from the print document. Settles when the host has taken it;
 * without the host's page channel (the in-memory host) there is nothing to name.
 */
async function namePrintPage(width, height) {
  const channel = typeof window === 'undefined' ? undefined : window.webkit?.messageHandlers?.plixPrintPage;
  if (!channel) return;
  try {
    await channel.postMessage({ width, height });
  } catch (error) {
    // The dialog then starts on the printer's own paper, where the user can still choose it.
    console.warn('print page:', error);
  }
}

/**
 * In the desktop program, the print of a job's print frame (the print library's `print`
 * setting); undefined outside the host, where the library prints the frame itself.
 *
 * WebKit lays a print document out at its frame's size, not the paper's: "100vh" in the print
 * rules is the frame's height (an A4 sheet was cut at the window's height), and a document
 * narrower than the paper is printed larger than life. So the frame is made the job's page
 * (`pageWidth` by `pageHeight` mm): its document at least as wide, every page element at most a
 * page high (`printFrameSize`). WebKit also prints nothing of an element whose content is
 * drawn only near the view ("content-visibility: auto") beyond the frame's first pages, so the
 * print document draws everything. The dialog starts on the page's paper (`namePrintPage`),
 * the one the frame was sized for. The document title stands as the print document's and the
 * page's title while the dialog is open, as the library does for the frames it prints itself.
 */
export function hostFramePrint({ pageWidth, pageHeight }, documentTitle) {
  if (hostBridge() === undefined) return undefined;
  const { width, height } = printFrameSize(pageWidth, pageHeight);
  return async (frame) => {
    frame.style.border = '0';
    frame.width = `${width}px`;
    frame.height = `${height}px`;
    const printed = frame.contentDocument;
    printed.documentElement.style.minWidth = `${width}px`;
    const drawAll = printed.createElement('style');
    drawAll.textContent = '* { content-visibility: visible !important; }';
    printed.head.append(drawAll);
    // Laid out now, at the new size: the print would otherwise take the frame as it was.
    frame.getBoundingClientRect();
    printed.documentElement.getBoundingClientRect();
    await namePrintPage(pageWidth, pageHeight);
    const owner = frame.ownerDocument;
    const titles = [owner.title, printed.title];
    owner.title = documentTitle;
    printed.title = documentTitle;
    try {
      frame.contentWindow.print();
    } finally {
      [owner.title, printed.title] = titles;
    }
  };
}
