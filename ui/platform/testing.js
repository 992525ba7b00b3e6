// For unit tests only: puts the in-memory host in place of the desktop host, so that the
// UI under test reads and writes a fake file tree and answers dialogs from a queue.
//
//   const platform = installFakePlatform({ dialogAnswers: [true] });
//   platform.files.write(`${platform.documentDir}/PLIX CARDWRIGHT/Templates/a.json`, '{"name":"A"}');
//   ... run the UI ...
//   expect(platform.messages).toEqual([...]);
//   afterEach(resetPlatform);
import { createFakeHost } from './fakeHost.js';

let installed = null;

/**
 * @param options { files: { path: text | bytes }, documentDir, tempDir, appDataDir, homeDir, dialogAnswers: [] }
 * @returns the fake: files, documentDir, tempDir, appDataDir, homeDir, dialogAnswers, messages, questions,
 *   dialogs, opened, hostCalls, pluginCalls, setHostCommand(name, fn), setPluginOperation(operation, fn)
 */
export function installFakePlatform(options = {}) {
  const fake = createFakeHost(options);
  installed = { invoke: (command, args) => fake.invoke(command, args) };
  window.__PLIX_HOST__ = installed;
  return fake;
}

/** Back to a plain browser: no host present. */
export function resetPlatform() {
  if (window.__PLIX_HOST__ === installed) delete window.__PLIX_HOST__;
  installed = null;
}
