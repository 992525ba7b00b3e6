import { afterEach, expect, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import { exportManualFile } from './exportManualFile.js';

const MANUAL = '<!DOCTYPE html><title>PLIX CARDWRIGHT - Official User Manual &amp; Operating Guide</title>';
const answering = (text) => vi.fn(async () => ({ ok: true, text: async () => text }));
const viewerBody = () => '<div class="manual-printable-body"><h3>⚡ 1. Software Overview</h3></div>';

afterEach(() => {
  resetPlatform();
  vi.restoreAllMocks();
});

test('writes the manual file into the temporary folder and opens it; a second click replaces it', async () => {
  const platform = installFakePlatform();
  const path = `${platform.tempDir}/PLIX_CARDWRIGHT_User_Manual.html`;
  await expect(exportManualFile(viewerBody, answering(MANUAL))).resolves.toBe(path);
  expect(platform.files.readText(path)).toBe(MANUAL);

  await exportManualFile(viewerBody, answering(`${MANUAL}<p>v2</p>`));
  expect(platform.files.readText(path)).toBe(`${MANUAL}<p>v2</p>`);
  expect(platform.opened).toEqual([
    { kind: 'path', target: path },
    { kind: 'path', target: path },
  ]);
});

test('without the manual file the viewer’s own blocks are written under their own title', async () => {
  const platform = installFakePlatform();
  const notFound = vi.fn(async () => ({ ok: false, text: async () => 'not found' }));
  const path = await exportManualFile(viewerBody, notFound);
  const written = platform.files.readText(path);
  expect(written).toContain('<title>PLIX CARDWRIGHT User Manual</title>');
  expect(written).toContain(viewerBody());
  expect(written).toContain('background: #f8fafc');

  const offline = vi.fn(async () => {
    throw new TypeError('Failed to fetch');
  });
  await expect(exportManualFile(viewerBody, offline)).resolves.toBe(path);
});

test('without a temporary folder the file goes to the Documents folder', async () => {
  const platform = installFakePlatform();
  platform.setPluginOperation('plugin:path|resolve_directory', ({ directory }) => {
    if (directory === 'Temp') throw 'no temporary folder';
    return platform.documentDir;
  });
  const path = await exportManualFile(viewerBody, answering(MANUAL));
  expect(path).toBe(`${platform.documentDir}/PLIX_CARDWRIGHT_User_Manual.html`);
  expect(platform.files.readText(path)).toBe(MANUAL);
});

test('a failed write is only logged, never thrown or shown', async () => {
  const platform = installFakePlatform();
  platform.setPluginOperation('plugin:fs|write_text_file', () => {
    throw 'Access is denied. (os error 5)';
  });
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  await expect(exportManualFile(viewerBody, answering(MANUAL))).resolves.toBeNull();
  expect(warn).toHaveBeenCalledWith('Could not open local file:', expect.anything());
  expect(platform.messages).toEqual([]);
  expect(platform.opened).toEqual([]);
});

test('in a plain browser nothing is written and nothing is shown', async () => {
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  await expect(exportManualFile(viewerBody, answering(MANUAL))).resolves.toBeNull();
  expect(warn).toHaveBeenCalledTimes(1);
});
