import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import { DEFAULT_DOWNLOAD_URL, DEFAULT_SERVER_SCRIPT_URL } from './serverSettings.js';
import {
  AUTO_INSTALL_FAILED_MESSAGE,
  autoInstallUpdate,
  checkForUpdate,
  latestVersionMessage,
  openUpdateDownloadPage,
  unreachableMessage,
  updateCheckAddresses,
} from './updateCheck.js';
import { updateDialogState } from './updateDialogState.js';
import { isNewerVersion } from './versionCompare.js';
import { stubAnsweringFetch } from '../test/answeringFetch.js';

const Q = '?action=get_version';

test.each([
  ['1.0.10', true],
  ['1.1.0', true],
  ['2.0', true],
  ['1.0.7-beta', true],
  ['1.0.6', false],
  ['1.0.5', false],
  ['1.0.06', false],
  ['0.9.99', false],
  ['', false],
  [undefined, false],
  [107, false],
])('%j is newer than 1.0.6: %s', (offered, newer) => {
  expect(isNewerVersion(offered, '1.0.6')).toBe(newer);
});

describe('updateCheckAddresses', () => {
  test.each([
    [null, null, [`${DEFAULT_SERVER_SCRIPT_URL}${Q}`]],
    ['', '  ', [`${DEFAULT_SERVER_SCRIPT_URL}${Q}`]],
    ['https://s.example/api/v.php', null, [`${DEFAULT_SERVER_SCRIPT_URL}${Q}`, `https://s.example/api/v.php${Q}`]],
    [' https://s.example/base// ', null, [`${DEFAULT_SERVER_SCRIPT_URL}${Q}`, `https://s.example/base/server_scripts/plix_api.php${Q}`]],
    [null, 'https://shop.example//', [`${DEFAULT_SERVER_SCRIPT_URL}${Q}`, 'https://shop.example/wp-json/plix/v1/version']],
  ])('base %j, store %j', (base, store, addresses) => {
    expect(updateCheckAddresses(base, store)).toEqual(addresses);
  });
});

describe('checkForUpdate', () => {
  let answers;
  let asked;
  beforeEach(() => {
    ({ answers, asked } = stubAnsweringFetch());
    vi.spyOn(window, 'alert').mockImplementation(() => {});
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  test('the store offer wins when the first address answers with the current version', async () => {
    localStorage.setItem('plix_store_url', 'https://shop.example');
    answers[`${DEFAULT_SERVER_SCRIPT_URL}${Q}`] = { body: '{"latestVersion":"1.0.6"}' };
    answers['https://shop.example/wp-json/plix/v1/version'] = { body: '{"latestVersion":"1.0.10","extra":1}' };
    expect(await checkForUpdate({ appVersion: '1.0.6', manual: true })).toEqual({ latestVersion: '1.0.10', extra: 1 });
    expect(asked[0].init).toEqual({ headers: { Accept: 'application/json' }, cache: 'no-store' });
    expect(window.alert).not.toHaveBeenCalled();
  });

  test('HTML, empty text and an error status are passed over', async () => {
    localStorage.setItem('plix_subdomain_api_url', 'https://s.example/v.php');
    localStorage.setItem('plix_store_url', 'https://shop.example');
    answers[`${DEFAULT_SERVER_SCRIPT_URL}${Q}`] = { body: '<html>{"latestVersion":"9"}</html>' };
    answers[`https://s.example/v.php${Q}`] = { body: '' };
    answers['https://shop.example/wp-json/plix/v1/version'] = { body: '{"latestVersion":"9.0.0"}', status: 503 };
    expect(await checkForUpdate({ appVersion: '1.0.6', manual: false })).toBeNull();
    expect(asked).toHaveLength(3);
  });

  test('a manual check that reached a server and found nothing newer says so', async () => {
    answers[`${DEFAULT_SERVER_SCRIPT_URL}${Q}`] = { body: '{"latestVersion":"1.0.5"}' };
    expect(await checkForUpdate({ appVersion: '1.0.6', manual: true })).toBeNull();
    expect(window.alert).toHaveBeenCalledWith(latestVersionMessage('1.0.6'));
    expect(latestVersionMessage('1.0.6')).toBe('🎉 You are on the latest version!\n\nCurrent Version: v1.0.6\nNo new updates available.');
  });

  test('a manual check that reached no server never says "latest version"; the silent one says nothing', async () => {
    answers[`${DEFAULT_SERVER_SCRIPT_URL}${Q}`] = { body: '{"latestVersion": 7}' }; // no version text: not an answer
    expect(await checkForUpdate({ appVersion: '1.0.6', manual: true })).toBeNull();
    expect(window.alert).toHaveBeenCalledWith(unreachableMessage('1.0.6'));
    expect(unreachableMessage('1.0.6')).not.toContain('latest version');
    window.alert.mockClear();
    expect(await checkForUpdate({ appVersion: '1.0.6' })).toBeNull();
    expect(window.alert).not.toHaveBeenCalled();
  });
});

describe('autoInstallUpdate', () => {
  function recorder() {
    const steps = [];
    return {
      steps,
      setters: {
        setUpdateProgress: (v) => steps.push(['progress', v]),
        setUpdateDone: (v) => steps.push(['done', v]),
        setUpdateError: (v) => steps.push(['error', v]),
      },
    };
  }
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));
  afterEach(() => {
    resetPlatform();
    vi.restoreAllMocks();
  });

  test('an answered host command: 20, 45, 70, 100 and done; no downloadUrl installs from the default', async () => {
    const platform = installFakePlatform();
    const { steps, setters } = recorder();
    await autoInstallUpdate({ latestVersion: '1.1.0' }, setters);
    expect(steps).toEqual([['error', null], ['progress', 20], ['progress', 45], ['progress', 70], ['progress', 100], ['done', true]]);
    expect(platform.hostCalls).toEqual([{ command: 'download_and_run_installer', args: { url: DEFAULT_DOWNLOAD_URL } }]);
  });

  test('a failing host command shows the fixed message, never the host text', async () => {
    const platform = installFakePlatform();
    platform.setHostCommand('download_and_run_installer', () => {
      throw 'Downloaded file is invalid or empty.';
    });
    const { steps, setters } = recorder();
    await autoInstallUpdate({ latestVersion: '1.1.0', downloadUrl: 'https://dl.example/setup.exe' }, setters);
    expect(platform.hostCalls[0].args).toEqual({ url: 'https://dl.example/setup.exe' });
    expect(steps.slice(-3)).toEqual([['done', false], ['progress', null], ['error', AUTO_INSTALL_FAILED_MESSAGE]]);
  });

  test.each([
    ['in a plain browser', false, 'https://dl.example/setup.exe'],
    ['from a plain-http address', true, 'http://dl.example/setup.exe'],
  ])('fails %s without calling the host', async (_case, withHost, downloadUrl) => {
    const platform = withHost ? installFakePlatform() : null;
    const { steps, setters } = recorder();
    await autoInstallUpdate({ latestVersion: '1.1.0', downloadUrl }, setters);
    expect(steps.at(-1)).toEqual(['error', AUTO_INSTALL_FAILED_MESSAGE]);
    expect(platform?.hostCalls ?? []).toEqual([]);
  });
});

describe('openUpdateDownloadPage falls through host command, opener, new window', () => {
  beforeEach(() => vi.spyOn(window, 'open').mockImplementation(() => null));
  afterEach(() => {
    resetPlatform();
    vi.restoreAllMocks();
  });
  const offer = { latestVersion: '1.1.0', downloadUrl: 'https://dl.example/setup.exe' };

  test('the host command first', async () => {
    const platform = installFakePlatform();
    expect(await openUpdateDownloadPage(offer)).toBe('host');
    expect(platform.hostCalls).toEqual([{ command: 'open_browser_url', args: { url: offer.downloadUrl } }]);
    expect(window.open).not.toHaveBeenCalled();
  });

  test('the opener when the host command fails', async () => {
    const platform = installFakePlatform();
    platform.setHostCommand('open_browser_url', () => {
      throw 'no browser';
    });
    expect(await openUpdateDownloadPage({ latestVersion: '1.1.0' })).toBe('opener');
    expect(platform.opened).toEqual([{ kind: 'url', target: DEFAULT_DOWNLOAD_URL }]);
  });

  test('a new window in a plain browser; an address that is not a web address gives the default', async () => {
    expect(await openUpdateDownloadPage({ downloadUrl: 'javascript:alert(1)' })).toBe('window');
    expect(window.open).toHaveBeenCalledWith(DEFAULT_DOWNLOAD_URL, '_blank');
  });
});

test.each([
  [{}, 'offered', '⚡ Auto-Download & Install Now', true, null, false],
  [{ updateProgress: 20 }, 'installing', 'Downloading & Installing (20%)...', false, 'Downloading Update...', false],
  [{ updateProgress: 70 }, 'installing', 'Downloading & Installing (70%)...', false, 'Downloading Update...', false],
  [{ updateProgress: 100, updateDone: true }, 'answered', 'Downloading & Installing (100%)...', false, 'Download Complete!', false],
  [{ updateError: AUTO_INSTALL_FAILED_MESSAGE }, 'failed', '🔄 Retry Auto-Install', true, null, true],
])('dialog state of %j is %s', (update, state, mainLabel, mainEnabled, progressLabel, showError) => {
  expect(updateDialogState(update)).toEqual({ state, mainLabel, mainEnabled, progressLabel, showError });
});
