// Raised when the page runs without the desktop host (a plain browser), so that each
// caller can take its browser fallback instead of failing.
export class PlatformUnavailableError extends Error {
  constructor(operation) {
    super(`${operation} is not available: the page is not running inside the desktop application`);
    this.name = 'PlatformUnavailableError';
    this.operation = operation;
  }
}
