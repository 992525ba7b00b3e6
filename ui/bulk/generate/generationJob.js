// The generation run belongs to the application, not to the tab: its state lives here, so
// leaving "Bulk Generate" and coming back shows the running job's progress and log, and a
// second run cannot start while one is going. The page subscribes to it.
import { createGenerationLog } from './generationLog.js';

/** How long changes are gathered before subscribers hear of them, ms: one redraw per frame or so. */
export const NOTIFY_EVERY_MS = 50;

function idleState() {
  return Object.freeze({
    generating: false, progress: 0, done: false, outputFolder: '', result: null, chunks: [],
  });
}

/**
 * A job store: `getState()` gives `{ generating, progress, done, outputFolder,
 * result, chunks }` (the log in chunks, generationLog.js); `subscribe(fn)` gives
 * the function that ends the subscription. `begin()` starts a run (false while one
 * is going), `appendGenerationLog(msg, type)`, `update(patch)`, `finish(patch)`;
 * `reset()` returns an ended run to the idle state (a running one stays).
 */
export function createGenerationJob({ now = () => new Date(), notifyEveryMs = NOTIFY_EVERY_MS } = {}) {
  const log = createGenerationLog(now);
  const listeners = new Set();
  let state = idleState();
  let timer = null;

  function notify() {
    timer = null;
    for (const listener of [...listeners]) listener();
  }
  function changed() {
    if (timer === null) timer = setTimeout(notify, notifyEveryMs);
  }
  function set(patch) {
    state = Object.freeze({ ...state, ...patch });
    changed();
  }

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    isRunning: () => state.generating,
    begin() {
      if (state.generating) return false;
      log.clear();
      set({
        generating: true, progress: 0, done: false, outputFolder: '', result: null, chunks: log.chunks,
      });
      return true;
    },
    appendGenerationLog(msg, type = 'info') {
      log.append(msg, type);
      set({ chunks: log.chunks });
    },
    entries: () => log.entries(),
    update: set,
    finish(patch = {}) {
      set({ ...patch, generating: false });
    },
    reset() {
      if (state.generating) return;
      log.clear();
      state = idleState();
      changed();
    },
  };
}

/** The application's one generation job. */
export const generationJob = createGenerationJob();
