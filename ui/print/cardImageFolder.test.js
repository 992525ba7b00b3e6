import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { base64ToBytes } from '../platform/base64.js';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import { readCardImageFolder, sniffImageType } from './cardImageFolder.js';

const PNG = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);
const JPEG = Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3]);

let platform;
let addressed;

// The desktop host's lasting addresses over the fake: the fake's scope and refusals, the
// picture type of the file's first bytes.
beforeEach(() => {
  platform = installFakePlatform();
  addressed = [];
  const host = window.__PLIX_HOST__;
  window.__PLIX_HOST__ = {
    ...host,
    invokeForAddress: async (command, args) => {
      const bytes = base64ToBytes(await host.invoke(command, { path: args.path }));
      addressed.push(args);
      return { address: `plix://localhost/__transfer/${addressed.length}`, type: sniffImageType(bytes) };
    },
  };
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
  resetPlatform();
  delete window.__PLIX_HOST__;
});

test('with a host that gives addresses, a folder\'s cards hold addresses, never the pictures\' bytes', async () => {
  const folder = `${platform.documentDir}/PLIX CARDWRIGHT/Generated Cards/Class7`;
  platform.files.write(`${folder}/rec_7_0_Front.png`, PNG);
  platform.files.write(`${folder}/rec_7_0_Back.jpg`, JPEG);
  platform.files.write(`${folder}/rec_7_1_Front.png`, new TextEncoder().encode('not a picture'));
  const createObjectURL = vi.spyOn(URL, 'createObjectURL');
  const result = await readCardImageFolder(folder);
  expect(addressed.map((args) => args.path.split('/').pop()).sort()).toEqual(['rec_7_0_Back.jpg', 'rec_7_0_Front.png', 'rec_7_1_Front.png']);
  expect(result.records.map((r) => [r.cardFrontImg, r.cardBackImg])).toEqual([
    [expect.stringMatching(/^plix:\/\/localhost\/__transfer\/\d$/), expect.stringMatching(/^plix:\/\/localhost\/__transfer\/\d$/)],
  ]);
  expect(createObjectURL).not.toHaveBeenCalled();
  expect([result.total, result.unreadable]).toEqual([3, 1]);
});
