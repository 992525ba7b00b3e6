import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import { FONT_CACHE_KEY } from './fontList.js';
import { FONT_LISTING_ARGS, syncSystemFonts } from './syncSystemFonts.js';

function fakeStore(fontList) {
  let state = { fontList, fontSyncBusy: false };
  const busySeen = [];
  return {
    busySeen,
    getState: () => state,
    setState: (patch) => {
      state = { ...state, ...patch };
      busySeen.push(state.fontSyncBusy);
    },
  };
}

function memoryStorage() {
  const items = new Map();
  return { items, getItem: (k) => items.get(k) ?? null, setItem: (k, v) => items.set(k, String(v)) };
}

const quiet = { warn: vi.fn() };

afterEach(resetPlatform);

describe('syncSystemFonts', () => {
  it('adds the local fonts and keeps the cache when the host refuses the listing', async () => {
    const platform = installFakePlatform();
    const store = fakeStore(['Verdana', 'Arial']);
    const storage = memoryStorage();
    const queryLocalFonts = async () => [{ family: 'Noto Sans' }, { family: '' }, { family: 'Arial' }, { family: 'DejaVu Serif' }];
    await syncSystemFonts(store, { queryLocalFonts, storage, log: quiet });
    expect(store.getState().fontList).toEqual(['Arial', 'DejaVu Serif', 'Noto Sans', 'Verdana']);
    expect(store.getState().fontSyncBusy).toBe(false);
    expect(store.busySeen[0]).toBe(true);
    expect(storage.items.has(FONT_CACHE_KEY)).toBe(false);
    expect(platform.pluginCalls.at(-1)).toEqual({
      operation: 'plugin:shell|execute', args: { program: 'powershell', args: [...FONT_LISTING_ARGS] },
    });
  });

  it('without a host (plain browser) sorts what it has and clears the busy flag', async () => {
    const store = fakeStore(['b', 'B', 'a']);
    const storage = memoryStorage();
    await syncSystemFonts(store, { queryLocalFonts: null, storage, log: quiet });
    expect(store.getState()).toEqual({ fontList: ['B', 'a', 'b'], fontSyncBusy: false });
    expect(storage.items.size).toBe(0);
  });

  it('goes on with a warning when the local-font query is refused', async () => {
    const log = { warn: vi.fn() };
    const store = fakeStore(['Arial']);
    const execute = async () => ({ stdout: 'Tahoma (TrueType)\r\nArial Bold (TrueType)\r\nPSChildName\r\n' });
    const storage = memoryStorage();
    await syncSystemFonts(store, { queryLocalFonts: () => Promise.reject(new Error('NotAllowedError')), execute, storage, log });
    expect(log.warn).toHaveBeenCalledTimes(1);
    expect(store.getState().fontList).toEqual(['Arial', 'Tahoma']);
    expect(JSON.parse(storage.items.get(FONT_CACHE_KEY))).toEqual(['Arial', 'Tahoma']);
  });

  it('caches the sorted set also when the listing prints nothing', async () => {
    const store = fakeStore(['Zeta', 'Alpha']);
    const storage = memoryStorage();
    await syncSystemFonts(store, { queryLocalFonts: null, execute: async () => ({ stdout: '' }), storage, log: quiet });
    expect(JSON.parse(storage.items.get(FONT_CACHE_KEY))).toEqual(['Alpha', 'Zeta']);
  });
});
