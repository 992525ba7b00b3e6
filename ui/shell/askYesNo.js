// The page's yes/no question: a native message box with Yes and No that the caller awaits,
// going ahead only on true. In a plain browser the browser's own question box answers.
// The platform modules load with the first question, not with the Dashboard that may ask it.
export async function askYesNo(text) {
  const { dialog, PlatformUnavailableError } = await import('../platform/index.js');
  try {
    return (await dialog.ask(text, { title: 'PLIX CARDWRIGHT', kind: 'warning' })) === true;
  } catch (error) {
    if (!(error instanceof PlatformUnavailableError)) console.warn('Native question box failed:', error);
    return window.confirm(text);
  }
}
