// The pages of the tabs, each loaded when first needed so that the first paint needs only the
// shell. `preload()` starts a page's loading early (after the first paint, while the program is
// idle) so that opening its tab stays instant; loading twice costs nothing.
import { createElement, lazy } from 'react';

export function lazyPage(load) {
  let loading = null;
  let loaded = null;
  const preload = () => {
    loading ??= load().then(
      (module) => {
        loaded = module.default;
        return module;
      },
      (error) => {
        // A failed load may be tried again by the next visit (the tab's boundary shows the error).
        loading = null;
        throw error;
      },
    );
    return loading;
  };
  const Lazy = lazy(preload);
  // A page loaded ahead of time shows in the frame of the click that opens its tab. Through
  // `lazy` alone it would suspend once all the same, and React holds back the page that
  // replaces a fallback for about 300 ms.
  function Page(props) {
    return createElement(loaded ?? Lazy, props);
  }
  Page.preload = preload;
  return Page;
}

export const CardDesigner = lazyPage(() => import('../designer/CardDesigner.jsx'));
export const ImportCenter = lazyPage(() => import('../bulk/import/ImportCenter.jsx'));
export const BulkGenerator = lazyPage(() => import('../bulk/generate/BulkGenerator.jsx'));
export const PrintCenter = lazyPage(() => import('../print/PrintCenter.jsx'));
export const FolderManager = lazyPage(() => import('./FolderManager.jsx'));
export const SettingsPage = lazyPage(() => import('./SettingsPage.jsx'));
export const UpdateDialog = lazyPage(() => import('./UpdateDialog.jsx'));
export const UserManualViewer = lazyPage(() => import('./UserManualViewer.jsx'));

// The road a user most often takes from the Dashboard, in the order they are loaded when idle.
export const LIKELY_NEXT_PAGES = Object.freeze([CardDesigner, ImportCenter, BulkGenerator, PrintCenter, FolderManager, SettingsPage]);

/**
 * Loads the likely next pages one after another while the program is idle, after the first
 * paint. Returns a function that stops what has not started yet.
 */
export function preloadWhenIdle(pages = LIKELY_NEXT_PAGES, win = window) {
  let stopped = false;
  let handle = null;
  const idle = win.requestIdleCallback
    ? (next) => win.requestIdleCallback(next, { timeout: 1000 })
    : (next) => win.setTimeout(next, 50);
  const cancel = win.cancelIdleCallback ? (id) => win.cancelIdleCallback(id) : (id) => win.clearTimeout(id);
  const loadFrom = (index) => {
    if (stopped || index >= pages.length) return;
    handle = idle(() => {
      handle = null;
      if (stopped) return;
      pages[index]
        .preload()
        .catch((error) => console.warn('Preloading a page failed:', error))
        .finally(() => loadFrom(index + 1));
    });
  };
  loadFrom(0);
  return () => {
    stopped = true;
    if (handle !== null) cancel(handle);
  };
}
