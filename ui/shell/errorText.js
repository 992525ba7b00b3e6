// What an error boundary shows of a caught error: its message, else the error as text.
export function errorText(error) {
  return error?.message || String(error);
}
