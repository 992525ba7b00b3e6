import { afterEach, describe, expect, test, vi } from 'vitest';
import { act, createElement, Suspense } from 'react';
import { createRoot } from 'react-dom/client';
import { lazyPage, preloadWhenIdle } from './lazyPages.js';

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

describe('lazyPage', () => {
  const Shown = ({ text }) => createElement('p', null, text);
  function mount(element) {
    const container = document.createElement('div');
    const root = createRoot(container);
    act(() => root.render(createElement(Suspense, { fallback: createElement('p', null, 'waiting') }, element)));
    return { container, root };
  }

  test('a page loaded ahead of time shows at once, without the fallback in between', async () => {
    globalThis.IS_REACT_ACT_ENVIRONMENT = true;
    const Page = lazyPage(() => Promise.resolve({ default: Shown }));
    await Page.preload();
    const { container, root } = mount(createElement(Page, { text: 'Import Data' }));
    expect(container.textContent).toBe('Import Data');
    act(() => root.unmount());
  });

  test('a page not yet loaded shows the fallback, then itself; a failed load is tried again', async () => {
    globalThis.IS_REACT_ACT_ENVIRONMENT = true;
    let attempts = 0;
    const Page = lazyPage(() => (++attempts === 1 ? Promise.reject(new Error('offline')) : Promise.resolve({ default: Shown })));
    await expect(Page.preload()).rejects.toThrow('offline');
    const { container, root } = mount(createElement(Page, { text: 'Print Center' }));
    expect(container.textContent).toBe('waiting');
    await act(() => Page.preload());
    expect(container.textContent).toBe('Print Center');
    expect(attempts).toBe(2);
    act(() => root.unmount());
  });
});
