// The update check in Chromium, against a real HTTP server on 127.0.0.1 answering the version.
import { beforeEach, expect, test } from 'vitest';
import { answer, inPage, answeringServerPagePerTest } from './answeringServer.js';

const session = answeringServerPagePerTest();
let alerts;

beforeEach(() => {
  alerts = [];
  session.page.on('dialog', (dialog) => {
    alerts.push(dialog.message());
    dialog.accept();
  });
});

const manualCheck = () =>
  inPage(
    session.page,
    `const { checkForUpdate } = await import('/shell/updateCheck.js');
     return checkForUpdate({ appVersion: '1.0.6', manual: true });`,
  );

test('a newer version is offered as sent', async () => {
  session.server.setAnswers({ '/server_scripts/plix_api.php': answer(200, JSON.stringify({ latestVersion: '1.0.10', releaseNotes: 'Notes' })) });
  expect(await manualCheck()).toEqual({ latestVersion: '1.0.10', releaseNotes: 'Notes' });
  expect(session.server.requests).toEqual([
    { url: '/server_scripts/plix_api.php?action=get_version', accept: 'application/json', cacheControl: 'no-cache' },
  ]);
  expect(alerts).toEqual([]);
});

test('the same version is reported as the latest', async () => {
  session.server.setAnswers({ '/server_scripts/plix_api.php': answer(200, JSON.stringify({ latestVersion: '1.0.6' })) });
  expect(await manualCheck()).toBeNull();
  expect(alerts).toEqual(['🎉 You are on the latest version!\n\nCurrent Version: v1.0.6\nNo new updates available.']);
});

test('a manual check that reaches no version server says so', async () => {
  session.server.setAnswers({ '/server_scripts/plix_api.php': answer(404, 'not found', 'text/plain') });
  expect(await manualCheck()).toBeNull();
  expect(alerts).toHaveLength(1);
  expect(alerts[0]).toMatch(/^⚠️ Could not reach the update server\./);
});
