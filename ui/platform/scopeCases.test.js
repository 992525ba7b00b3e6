// The fake host must refuse exactly where the desktop host does: the same table of
// cases drives both, here through the page module as the UI calls it.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import table from './scopeCases.json';
import { dialog, fs } from './index.js';
import { installFakePlatform, resetPlatform } from './testing.js';

const OUTSIDE = '/outside';
let platform;

function expand(text) {
  const values = { DOCUMENT: platform.documentDir, TEMP: platform.tempDir, APPDATA: platform.appDataDir, OUTSIDE };
  return text.replace(/\$\{(\w+)\}/g, (_, name) => values[name]);
}

beforeEach(async () => {
  platform = installFakePlatform();
  for (const folder of table.folders) platform.files.mkdir(expand(folder));
  for (const [link, target] of Object.entries(table.links)) platform.files.symlink(expand(link), expand(target));
  platform.dialogAnswers.push(...table.pickedFiles.map(expand), ...table.pickedFolders.map(expand));
  for (const _ of table.pickedFiles) await dialog.save({});
  for (const _ of table.pickedFolders) await dialog.open({ directory: true });
});

afterEach(resetPlatform);

describe('file-system scope', () => {
  it.each(table.cases.map((c) => [c.why, c]))('%s', async (_why, { path, allowed }) => {
    const target = expand(path);
    const answer = fs.exists(target);
    if (allowed) await expect(answer).resolves.toEqual(expect.any(Boolean));
    else await expect(answer).rejects.toThrow(new Error(`forbidden path: ${target}`));
  });

  it.each((table.removals ?? []).map((r) => [r.why, r]))('removal: %s', async (_why, { path, keeps }) => {
    platform.files.write(expand(keeps), 'kept');
    await fs.remove(expand(path), { recursive: true }).catch(() => {});
    expect(platform.files.readText(expand(keeps))).toBe('kept');
  });

  it('opens a picked file of the open dialog alone, and a file saved to a picked path is written there', async () => {
    platform.files.write('/media/usb/a.png', 'A');
    platform.files.write('/media/usb/b.png', 'B');
    platform.dialogAnswers.push('/media/usb/a.png', '/media/usb/new.png');
    await dialog.open({ filters: [{ name: 'PNG', extensions: ['png'] }] });
    expect(await fs.readTextFile('/media/usb/a.png')).toBe('A');
    await expect(fs.readTextFile('/media/usb/b.png')).rejects.toThrow('forbidden path: /media/usb/b.png');
    await dialog.save({});
    await fs.writeFile('/media/usb/new.png', new Uint8Array([137, 80]));
    expect(platform.files.read('/media/usb/new.png')).toEqual(new Uint8Array([137, 80]));
  });

  it('writes through a link only where it resolves inside, and acts on the resolved place', async () => {
    await expect(fs.writeTextFile(`${platform.documentDir}/escape/../inside.txt`, 'in')).rejects.toThrow(
      new Error(`forbidden path: ${platform.documentDir}/escape/../inside.txt`),
    );
    expect(platform.files.exists(`${platform.documentDir}/inside.txt`)).toBe(false);
    expect(platform.files.exists('/inside.txt')).toBe(false);
    platform.files.mkdir(`${platform.documentDir}/cards/2024`);
    platform.files.symlink(`${platform.documentDir}/latest`, 'cards/2024');
    await fs.writeTextFile(`${platform.documentDir}/latest/../index.txt`, 'i');
    expect(platform.files.readText(`${platform.documentDir}/cards/index.txt`)).toBe('i');
    expect(platform.files.exists(`${platform.documentDir}/index.txt`)).toBe(false);
    await fs.writeTextFile(`${platform.tempDir}/docs-link/via.txt`, 'v');
    expect(platform.files.readText(`${platform.documentDir}/via.txt`)).toBe('v');
    await expect(fs.writeTextFile(`${platform.documentDir}/dangling`, 'x')).rejects.toThrow('forbidden path: ');
    expect(platform.files.exists(`${OUTSIDE}/nowhere.txt`)).toBe(false);
  });

  it('removes a link inside the folder itself, never what it leads to outside', async () => {
    platform.files.write(`${OUTSIDE}/keep.txt`, 'k');
    await fs.remove(`${platform.documentDir}/escape`);
    expect(platform.files.exists(`${platform.documentDir}/escape`)).toBe(false);
    expect(platform.files.readText(`${OUTSIDE}/keep.txt`)).toBe('k');
    await expect(fs.remove(`${platform.documentDir}/dangling/..`)).rejects.toThrow('forbidden path: ');
  });

  it('refuses a path through a link loop, as the system cannot resolve it', async () => {
    platform.files.symlink(`${platform.documentDir}/loop-a`, 'loop-b');
    platform.files.symlink(`${platform.documentDir}/loop-b`, 'loop-a');
    await expect(fs.exists(`${platform.documentDir}/loop-a/x.txt`)).rejects.toThrow(
      new Error(`forbidden path: ${platform.documentDir}/loop-a/x.txt`),
    );
  });
});
