import { afterEach, describe, expect, test, vi } from 'vitest';
import { preloadWhenIdle } from './lazyPages.js';

// A stand-in window whose idle callbacks run when the test says so.
function idleWindow() {
  const waiting = new Map();
  let nextId = 1;
  return {
    requestIdleCallback: (callback) => {
      waiting.set(nextId, callback);
      return nextId++;
    },
    cancelIdleCallback: (id) => waiting.delete(id),
    async runNext() {
      const [id, callback] = waiting.entries().next().value ?? [];
      waiting.delete(id);
      callback?.();
      await new Promise((resolve) => setTimeout(resolve, 0));
    },
  };
}

function page(name, log, fails = false) {
  return {
    preload: vi.fn(() => {
      log.push(name);
      return fails ? Promise.reject(new Error(`${name} failed`)) : Promise.resolve({ default: name });
    }),
  };
}

afterEach(() => vi.restoreAllMocks());

describe('preloadWhenIdle', () => {
  test('loads the pages one per idle moment, in order, and goes on past a page that fails', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const log = [];
    const win = idleWindow();
    preloadWhenIdle([page('designer', log), page('import', log, true), page('print', log)], win);
    expect(log).toEqual([]);
    await win.runNext();
    expect(log).toEqual(['designer']);
    await win.runNext();
    await win.runNext();
    expect(log).toEqual(['designer', 'import', 'print']);
    expect(console.warn).toHaveBeenCalledTimes(1);
  });

  test('stopping it loads nothing more', async () => {
    const log = [];
    const win = idleWindow();
    const stop = preloadWhenIdle([page('designer', log), page('import', log)], win);
    await win.runNext();
    stop();
    await win.runNext();
    expect(log).toEqual(['designer']);
  });
});
