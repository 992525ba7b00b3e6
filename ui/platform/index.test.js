import { afterEach, describe, expect, it, vi } from 'vitest';
import { PlatformUnavailableError, dialog, fs, hasHost, hostWritesPixels, invokeHost, opener, paths, shell } from './index.js';
import { bytesToBase64 } from './base64.js';
import { RAW_BYTES_FROM } from './fileSystem.js';
import { installFakePlatform, resetPlatform } from './testing.js';

function recordingHost(answer = null) {
  const invoke = vi.fn(async () => answer);
  window.__PLIX_HOST__ = { invoke };
  return invoke;
}

afterEach(() => {
  delete window.__PLIX_HOST__;
});

describe('without the desktop host (plain browser)', () => {
  const groups = { fs, paths, dialog, opener, shell };
  const operations = Object.entries(groups).flatMap(([group, api]) =>
    Object.keys(api).map((name) => [`${group}.${name}`, api[name]]),
  );

  it('has no host', () => {
    expect(hasHost()).toBe(false);
  });

  it.each(operations)('%s rejects with PlatformUnavailableError naming it', async (operation, call) => {
    const failure = await call('/x', {}).catch((error) => error);
    expect(failure).toBeInstanceOf(PlatformUnavailableError);
    expect(failure.operation).toBe(operation);
    expect(failure.message).toContain(operation);
  });

  it('refuses host commands by name', async () => {
    await expect(invokeHost('save_text_file', { path: '/x', content: '' })).rejects.toThrow(/save_text_file/);
    await expect(invokeHost('reveal_in_folder', { path: '/x' })).rejects.toBeInstanceOf(PlatformUnavailableError);
  });
});

describe('over the bridge', () => {
  it.each([
    ['fs.exists', () => fs.exists('/d/a'), 'plugin:fs|exists', { path: '/d/a' }],
    ['fs.mkdir', () => fs.mkdir('/d/a', { recursive: true }), 'plugin:fs|mkdir', { path: '/d/a', options: { recursive: true } }],
    ['fs.mkdir plain', () => fs.mkdir('/d/a'), 'plugin:fs|mkdir', { path: '/d/a', options: { recursive: false } }],
    ['fs.readDir', () => fs.readDir('/d'), 'plugin:fs|read_dir', { path: '/d' }],
    ['fs.readTextFile', () => fs.readTextFile('/d/a'), 'plugin:fs|read_text_file', { path: '/d/a' }],
    ['fs.readTextFileLines', () => fs.readTextFileLines('/d/a'), 'plugin:fs|read_text_file_lines', { path: '/d/a' }],
    ['fs.writeFile', () => fs.writeFile('/d/a', new Uint8Array([1, 2, 255])), 'plugin:fs|write_file', { path: '/d/a', data: 'AQL/' }],
    ['fs.writeFile buffer', () => fs.writeFile('/d/a', new Uint8Array([104, 105]).buffer), 'plugin:fs|write_file', { path: '/d/a', data: 'aGk=' }],
    ['fs.writeTextFile', () => fs.writeTextFile('/d/a', 'é'), 'plugin:fs|write_text_file', { path: '/d/a', data: 'é' }],
    ['fs.remove', () => fs.remove('/d/a'), 'plugin:fs|remove', { path: '/d/a', options: { recursive: false } }],
    ['paths.documentDir', () => paths.documentDir(), 'plugin:path|resolve_directory', { directory: 'Document' }],
    ['paths.tempDir', () => paths.tempDir(), 'plugin:path|resolve_directory', { directory: 'Temp' }],
    ['paths.appDataDir', () => paths.appDataDir(), 'plugin:path|resolve_directory', { directory: 'AppData' }],
    ['paths.homeDir', () => paths.homeDir(), 'plugin:path|resolve_directory', { directory: 'Home' }],
    ['paths.resolve relative', () => paths.resolve('a', 'b'), 'plugin:path|resolve', { paths: ['a', 'b'] }],
    ['dialog.message', () => dialog.message('Saved', { title: 'T' }), 'plugin:dialog|message', { message: 'Saved', title: 'T', buttons: 'Ok' }],
    ['dialog.ask', () => dialog.ask('Sure?', { kind: 'warning' }), 'plugin:dialog|message', { message: 'Sure?', kind: 'warning', buttons: 'YesNo' }],
    ['dialog.open', () => dialog.open({ directory: true }), 'plugin:dialog|open', { directory: true }],
    ['dialog.save', () => dialog.save({ defaultPath: 'a.xlsx', filters: [{ name: 'Excel', extensions: ['xlsx'] }] }), 'plugin:dialog|save', { defaultPath: 'a.xlsx', filters: [{ name: 'Excel', extensions: ['xlsx'] }] }],
    ['opener.openUrl', () => opener.openUrl('https://x.test/'), 'plugin:opener|open_url', { url: 'https://x.test/' }],
    ['opener.openPath', () => opener.openPath('/tmp/m.html'), 'plugin:opener|open_path', { path: '/tmp/m.html' }],
    ['opener.revealItemInDir', () => opener.revealItemInDir('/tmp/m.html'), 'plugin:opener|reveal_item_in_dir', { path: '/tmp/m.html' }],
    ['shell.execute', () => shell.execute('powershell', ['-command', 'x']), 'plugin:shell|execute', { program: 'powershell', args: ['-command', 'x'] }],
    ['invokeHost', () => invokeHost('save_text_file', { path: '/a', content: 'x' }), 'save_text_file', { path: '/a', content: 'x' }],
  ])('%s sends its operation and arguments', async (_name, call, command, args) => {
    const invoke = recordingHost();
    expect(hasHost()).toBe(true);
    await call();
    expect(invoke).toHaveBeenCalledExactlyOnceWith(command, args);
  });

  it('decodes the bytes of a read file', async () => {
    recordingHost('AQL/');
    expect(await fs.readFile('/d/a')).toEqual(new Uint8Array([1, 2, 255]));
  });

  it.each([['Yes', true], ['No', false], [null, false]])('ask answers %s as %s', async (pressed, expected) => {
    recordingHost(pressed);
    expect(await dialog.ask('Sure?')).toBe(expected);
  });

  it('turns the host error string into an Error with that text', async () => {
    window.__PLIX_HOST__ = { invoke: () => Promise.reject('forbidden path: /etc/x') };
    const failure = await fs.writeTextFile('/etc/x', 'x').catch((error) => error);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).not.toBeInstanceOf(PlatformUnavailableError);
    expect(failure.message).toBe('forbidden path: /etc/x');
  });

  it('refuses to write what is not bytes, before calling the host', async () => {
    const invoke = recordingHost();
    await expect(fs.writeFile('/d/a', [1, 2])).rejects.toThrow(TypeError);
    expect(invoke).not.toHaveBeenCalled();
  });

  it('joins and takes paths apart without the host', async () => {
    const invoke = recordingHost();
    expect(await paths.join('/home/u/Documents', 'PLIX CARDWRIGHT', 'Photos')).toBe('/home/u/Documents/PLIX CARDWRIGHT/Photos');
    expect(await paths.resolve('/a', 'b', '../c')).toBe('/a/c');
    expect(await paths.extname('/a/b.PNG')).toBe('.PNG');
    expect(invoke).not.toHaveBeenCalled();
  });
});

describe('large files to the desktop host', () => {
  const large = Uint8Array.from({ length: RAW_BYTES_FROM }, (_, i) => (i * 7) & 255);

  function bytesHost() {
    const host = { invoke: vi.fn(async () => null), invokeWithBytes: vi.fn(async () => null) };
    window.__PLIX_HOST__ = host;
    return host;
  }

  it('sends the bytes as they are when the host takes them', async () => {
    const host = bytesHost();
    await fs.writeFile('/d/big.png', large.buffer);
    expect(host.invokeWithBytes).toHaveBeenCalledExactlyOnceWith('plugin:fs|write_file', { path: '/d/big.png' }, large);
    expect(host.invoke).not.toHaveBeenCalled();
  });

  it('sends smaller files as base64 text in the call', async () => {
    const host = bytesHost();
    const small = large.subarray(0, RAW_BYTES_FROM - 1);
    await fs.writeFile('/d/small.png', small);
    expect(host.invoke).toHaveBeenCalledExactlyOnceWith('plugin:fs|write_file', { path: '/d/small.png', data: bytesToBase64(small) });
    expect(host.invokeWithBytes).not.toHaveBeenCalled();
  });

  it('sends base64 text to a host that does not take bytes', async () => {
    const invoke = recordingHost();
    await fs.writeFile('/d/big.png', large);
    expect(invoke).toHaveBeenCalledExactlyOnceWith('plugin:fs|write_file', { path: '/d/big.png', data: bytesToBase64(large) });
  });

  it("rejects with the host's text, as the call bridge does", async () => {
    const host = bytesHost();
    host.invokeWithBytes.mockImplementation(() => Promise.reject('forbidden path: /etc/big.png'));
    const failure = await fs.writeFile('/etc/big.png', large).catch((error) => error);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).not.toBeInstanceOf(PlatformUnavailableError);
    expect(failure.message).toBe('forbidden path: /etc/big.png');
  });

  it('reads a file as its bytes from a host that gives bytes, with no base64 text on the way', async () => {
    const host = bytesHost();
    host.invokeForBytes = vi.fn(async () => large);
    expect(await fs.readFile('/d/photo.jpg')).toBe(large);
    expect(host.invokeForBytes).toHaveBeenCalledExactlyOnceWith('plugin:fs|read_file', { path: '/d/photo.jpg' });
    expect(host.invoke).not.toHaveBeenCalled();

    host.invokeForBytes.mockImplementation(() => Promise.reject('forbidden path: /etc/big.png'));
    const failure = await fs.readFile('/etc/big.png').catch((error) => error);
    expect(failure).toBeInstanceOf(Error);
    expect(failure.message).toBe('forbidden path: /etc/big.png');
  });

  it('sends a picture as its pixels with its size for the host to write as PNG, only to a host that takes bytes', async () => {
    const pixels = new Uint8ClampedArray(2 * 3 * 4).fill(9);
    const host = bytesHost();
    expect(hostWritesPixels()).toBe(true);
    await fs.writePngPixels('/d/card.png', { width: 2, height: 3, pixels });
    expect(host.invokeWithBytes).toHaveBeenCalledExactlyOnceWith(
      'plugin:fs|write_file',
      { path: '/d/card.png', pixels: { width: 2, height: 3 } },
      new Uint8Array(pixels.buffer),
    );
    expect(host.invokeWithBytes.mock.calls[0][2]).toBeInstanceOf(Uint8Array);

    installFakePlatform();
    try {
      expect(hostWritesPixels()).toBe(false);
      await expect(fs.writePngPixels('/d/card.png', { width: 2, height: 3, pixels })).rejects.toBeInstanceOf(PlatformUnavailableError);
    } finally {
      resetPlatform();
    }
  });

  it('writes and reads large files over the fake as before', async () => {
    const platform = installFakePlatform();
    try {
      const path = `${platform.documentDir}/big.png`;
      await fs.writeFile(path, large);
      expect(await fs.readFile(path)).toEqual(large);
      await expect(fs.writeFile('/etc/big.png', large)).rejects.toThrow('forbidden path: /etc/big.png');
    } finally {
      resetPlatform();
    }
  });
});
