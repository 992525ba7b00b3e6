import { afterEach, describe, expect, it } from 'vitest';
import { dialog, fs, hasHost, invokeHost, opener, paths, shell } from './index.js';
import { installFakePlatform, resetPlatform } from './testing.js';

afterEach(resetPlatform);

describe('the in-memory platform', () => {
  it('writes, lists, reads and removes under Documents as the generator and folder manager do', async () => {
    const platform = installFakePlatform();
    const folder = await paths.join(await paths.documentDir(), 'PLIX CARDWRIGHT', 'Generated Cards', 'school');
    await fs.mkdir(folder, { recursive: true });
    const png = new Uint8Array([137, 80, 78, 71, 0, 255]);
    await fs.writeFile(await paths.join(folder, 'rec_school_0_Front.png'), png);
    await fs.writeTextFile(await paths.join(folder, 'notes.txt'), 'a\r\nb\n');

    expect(await fs.readDir(folder)).toEqual([
      { name: 'notes.txt', isDirectory: false, isFile: true, isSymlink: false },
      { name: 'rec_school_0_Front.png', isDirectory: false, isFile: true, isSymlink: false },
    ]);
    expect(await fs.readFile(`${folder}/rec_school_0_Front.png`)).toEqual(png);
    expect(await fs.readTextFileLines(`${folder}/notes.txt`)).toEqual(['a', 'b']);

    await fs.remove(`${folder}/notes.txt`);
    expect(await fs.exists(`${folder}/notes.txt`)).toBe(false);
    expect(platform.files.list(platform.documentDir)).toEqual([`${folder}/rec_school_0_Front.png`]);
  });

  it.each([
    ['reading a missing file', (d) => fs.readTextFile(`${d}/none.json`), 'No such file or directory (os error 2)'],
    ['a folder without its parent', (d) => fs.mkdir(`${d}/a/b`), 'No such file or directory (os error 2)'],
    ['a folder that exists', (d) => fs.mkdir(`${d}/full`), 'File exists (os error 17)'],
    ['writing into a missing folder', (d) => fs.writeTextFile(`${d}/a/x.txt`, 'x'), 'No such file or directory (os error 2)'],
    ['removing a full folder plainly', (d) => fs.remove(`${d}/full`), 'Directory not empty (os error 39)'],
    ['reading a folder as a file', (d) => fs.readFile(`${d}/full`), 'Is a directory (os error 21)'],
    ['listing a file', (d) => fs.readDir(`${d}/full/latin1.txt`), 'Not a directory (os error 20)'],
    ['text that is not UTF-8', (d) => fs.readTextFile(`${d}/full/latin1.txt`), 'stream did not contain valid UTF-8'],
  ])('fails %s with the system text', async (_name, call, text) => {
    const platform = installFakePlatform({ files: { '/home/user/Documents/full/latin1.txt': new Uint8Array([0x4a, 0xe9]) } });
    await expect(call(platform.documentDir)).rejects.toThrow(new Error(text));
  });

  it('removes a folder tree when asked to', async () => {
    const platform = installFakePlatform({ files: { '/tmp/job/a/b.png': 'x' } });
    await fs.remove('/tmp/job', { recursive: true });
    expect(platform.files.exists('/tmp/job')).toBe(false);
    expect(platform.files.isFolder('/tmp')).toBe(true);
  });

  it('refuses what the grants do not name, with the host text', async () => {
    const platform = installFakePlatform();
    await expect(shell.execute('powershell', ['-command', 'x'])).rejects.toThrow(new Error('Command plugin:shell|execute not allowed by ACL'));
    expect(platform.pluginCalls.at(-1)).toEqual({ operation: 'plugin:shell|execute', args: { program: 'powershell', args: ['-command', 'x'] } });
  });

  it.each([
    ['https://plix.example/setup.exe', true],
    ['mailto:help@plix.example', true],
    ['file:///etc/passwd', false],
    ['javascript:alert(1)', false],
  ])('opens the address %s only when it is mailto, tel, http or https (%s)', async (url, allowed) => {
    const platform = installFakePlatform();
    const opening = opener.openUrl(url);
    if (allowed) await opening;
    else await expect(opening).rejects.toThrow(new Error(`Not allowed to open url ${url}`));
    expect(platform.opened).toEqual(allowed ? [{ kind: 'url', target: url }] : []);
  });

  it('opens and reveals any absolute path', async () => {
    const platform = installFakePlatform();
    await opener.openPath('/tmp/PLIX_CARDWRIGHT_User_Manual.html');
    await opener.revealItemInDir('/srv/cards/a.png');
    await expect(opener.openPath('relative.html')).rejects.toThrow('Not allowed to open path relative.html');
    expect(platform.opened.map((o) => o.kind)).toEqual(['path', 'reveal']);
  });

  it('shows alerts without waiting and answers questions and dialogs from the queue', async () => {
    const platform = installFakePlatform({ dialogAnswers: [true, false, null, '/home/user/Documents/a.xlsx'] });
    dialog.message('Template saved successfully! ✅');
    expect(await dialog.ask('Are you sure you want to clear all imported records?')).toBe(true);
    expect(await dialog.ask('Overwrite?')).toBe(false);
    expect(await dialog.save({ defaultPath: 'a.xlsx' })).toBeNull();
    expect(await dialog.save({ defaultPath: 'a.xlsx' })).toBe('/home/user/Documents/a.xlsx');
    expect(await dialog.ask('Nothing queued?')).toBe(false);
    expect(platform.messages).toEqual([{ message: 'Template saved successfully! ✅' }]);
    expect(platform.questions.map((q) => q.answer)).toEqual([true, false, false]);
    expect(platform.dialogs).toEqual([
      { type: 'save', options: { defaultPath: 'a.xlsx' } },
      { type: 'save', options: { defaultPath: 'a.xlsx' } },
    ]);
  });

  it('runs host commands without a grant, logs them and takes replacements', async () => {
    const platform = installFakePlatform();
    await invokeHost('save_text_file', { path: `${platform.documentDir}/a.json`, content: '{}' });
    expect(platform.files.readText(`${platform.documentDir}/a.json`)).toBe('{}');
    platform.setHostCommand('download_and_run_installer', () => {
      throw 'Download failed';
    });
    await expect(invokeHost('download_and_run_installer', { url: 'https://x/s.exe' })).rejects.toThrow('Download failed');
    await expect(invokeHost('no_such_command', {})).rejects.toThrow('Command no_such_command not found');
    expect(platform.hostCalls.map((c) => c.command)).toEqual(['save_text_file', 'download_and_run_installer', 'no_such_command']);
  });

  it.each([
    ['save_text_file', { path: '/srv/t/a.json', content: '{}' }],
    ['save_file', { path: '/srv/t/a.png', content: [137, 80] }],
    ['read_text_file', { path: '/srv/t/old.json' }],
    ['save_text_file', { path: '/home/user/Documents/../a.json', content: '{}' }],
  ])('refuses %s outside the file-system scope, as the host does', async (command, args) => {
    const platform = installFakePlatform({ files: { '/srv/t/old.json': '{}' } });
    await expect(invokeHost(command, args)).rejects.toThrow(new Error(`forbidden path: ${args.path}`));
    expect(platform.files.list('/srv/t')).toEqual(['/srv/t/old.json']);
    expect(platform.files.exists('/home/user/a.json')).toBe(false);
  });

  it('lets the host file commands write where the user chose in the save dialog', async () => {
    const platform = installFakePlatform({ files: { '/srv/t/.keep': '' }, dialogAnswers: ['/srv/t/Data.xlsx'] });
    const chosen = await dialog.save({ defaultPath: 'Data.xlsx' });
    await invokeHost('save_file', { path: chosen, content: [80, 75] });
    expect(platform.files.read('/srv/t/Data.xlsx')).toEqual(new Uint8Array([80, 75]));
  });

  it('lets a test make one operation fail', async () => {
    const platform = installFakePlatform();
    platform.setPluginOperation('plugin:fs|write_text_file', () => {
      throw new Error('No space left on device (os error 28)');
    });
    await expect(fs.writeTextFile(`${platform.documentDir}/a.txt`, 'x')).rejects.toThrow('No space left on device (os error 28)');
  });

  it('is gone after reset: the page is back in a plain browser', () => {
    installFakePlatform();
    expect(hasHost()).toBe(true);
    resetPlatform();
    expect(hasHost()).toBe(false);
  });
});
