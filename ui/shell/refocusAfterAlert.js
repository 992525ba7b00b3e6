// Wraps the page's alert so that, 50 ms after each message box opens, the window takes the focus
// back and the focused field loses it: the native box does not hold up the page, and a field
// left focused behind it would swallow the user's next keys.

export const REFOCUS_DELAY_MS = 50;

/** Installs the wrapper on `win`; returns the function that puts the kept alert back. */
export function refocusAfterAlert(win = window) {
  const keptAlert = win.alert;
  const wrapped = function alert(text) {
    const result = keptAlert.call(win, text);
    setTimeout(() => {
      win.focus?.();
      const focused = win.document?.activeElement;
      if (focused && focused !== win.document.body && typeof focused.blur === 'function') focused.blur();
    }, REFOCUS_DELAY_MS);
    return result;
  };
  win.alert = wrapped;
  return function restore() {
    if (win.alert === wrapped) win.alert = keptAlert;
  };
}
