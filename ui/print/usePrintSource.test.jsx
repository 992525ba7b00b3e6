import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import { usePrintSource } from './usePrintSource.js';


const PNG = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);
const JPEG = Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3]);
// "RIFF", the chunk's size, "WEBP", then the first chunk of a lossy picture.
const WEBP = Uint8Array.from([0x52, 0x49, 0x46, 0x46, 30, 0, 0, 0, 0x57, 0x45, 0x42, 0x50, 0x56, 0x50, 0x38, 0x20]);
const NOT_A_PICTURE = new TextEncoder().encode('just text named like a picture');

let platform;
let alerts;
let generated;

beforeEach(() => {
  platform = installFakePlatform();
  generated = `${platform.documentDir}/PLIX CARDWRIGHT/Generated Cards`;
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => alerts.push(text));
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  resetPlatform();
});

function writeFolder(folder, files) {
  for (const [name, bytes] of Object.entries(files)) platform.files.write(`${folder}/${name}`, bytes);
}

function mount(props = {}) {
  const onClearFolder = vi.fn();
  const hook = renderHook((p) => usePrintSource(p), {
    initialProps: { data: [{ Name: 'Session one', plix_id: 'rec_s_0' }], design: null, onClearFolder, ...props },
  });
  return { ...hook, onClearFolder };
}

async function loaded(result, path) {
  let ok;
  await act(async () => {
    ok = await result.current.loadGeneratedCardsFolder(path);
  });
  return ok;
}

test('a dataset folder loads in folder mode; the selector lists only the dataset folders', async () => {
  writeFolder(`${generated}/SchoolA`, { 'rec_A_0_Front.png': PNG, 'rec_A_0_Back.png': PNG, 'notes.txt': PNG });
  writeFolder(`${generated}/SchoolA/old`, { 'rec_A_9_Front.png': PNG });
  platform.files.write(`${generated}/stray.png`, PNG);
  const { result } = mount();
  await waitFor(() => expect(result.current.datasetFolders).toEqual(['SchoolA']));
  expect(result.current.isFolderMode).toBe(false);
  await act(() => result.current.openGeneratedFolderByName('SchoolA'));
  expect(result.current.isFolderMode).toBe(true);
  expect(result.current.folderLabel).toBe('SchoolA');
  expect(result.current.forceHTML).toBe(false);
  expect(result.current.activeRecords.map((r) => r.plix_id)).toEqual(['rec_A_0']);
  expect(result.current.activeRecords[0].cardFrontImg).toMatch(/^data:image\/png;base64,|^blob:/);
  expect(alerts).toEqual([]);
});

test.each([
  ['a missing folder', (p) => `${p}/Nowhere`, () => {}, (p) => `Selected folder does not exist: ${p}/Nowhere`],
  ['a folder without card images', (p) => `${p}/Empty`,
    (p) => writeFolder(`${p}/Empty`, { 'list.txt': PNG, 'deep/a.png': PNG }), () => 'No card images (.png, .jpg) found in this folder!'],
  ['a failed listing', (p) => `${p}/Broken`, (p) => {
    writeFolder(`${p}/Broken`, { 'a.png': PNG });
    platform.setPluginOperation('plugin:fs|read_dir', ({ path }) => {
      if (path.endsWith('Broken')) throw new Error('device not ready');
      return [];
    });
  }, () => 'Error reading folder: device not ready'],
])('%s gives its message and leaves the loaded source as it was', async (_, target, prepare, message) => {
  writeFolder(`${generated}/Kept`, { '1.png': PNG });
  const { result } = mount();
  expect(await loaded(result, `${generated}/Kept`)).toBe(true);
  const before = result.current.folderRecords;
  prepare(generated);
  expect(await loaded(result, target(generated))).toBe(false);
  expect(alerts).toEqual([message(generated)]);
  expect(result.current.folderRecords).toBe(before);
  expect(result.current.folderLabel).toBe('Kept');
});

test('a selector name that would leave Generated Cards is refused before anything is read', async () => {
  const { result } = mount();
  await act(() => result.current.openGeneratedFolderByName('..'));
  expect(alerts).toEqual(['Could not open folder: Refused to use ".." as a folder or file name']);
  expect(result.current.isFolderMode).toBe(false);
});

test('a folder of which no image can be read prints nothing, never the session records', async () => {
  writeFolder(`${generated}/Bad`, { 'a_front.png': NOT_A_PICTURE, 'a_back.png': NOT_A_PICTURE });
  const { result } = mount();
  await loaded(result, `${generated}/Bad`);
  expect(alerts).toEqual(['No card image in this folder could be read!']);
  expect(result.current.isFolderMode).toBe(true);
  expect(result.current.folderRecords).toEqual([]);
  expect(result.current.activeRecords).toEqual([]);
});

test('unreadable images are left out and mismatched sides told once each', async () => {
  writeFolder(`${generated}/Mixed`, {
    '1_front.png': PNG, '1_back.png': PNG, '2_front.jpg': JPEG, '3_front.png': NOT_A_PICTURE, '4_back.png': PNG,
    '6_front.webp': WEBP, '6_back.webp': WEBP,
  });
  platform.files.write(`${generated}/Mixed/5_front.png`, PNG);
  platform.setPluginOperation('plugin:fs|read_file', ({ path }) => {
    if (path.endsWith('5_front.png')) throw new Error('permission denied');
    return btoa(String.fromCharCode(...platform.files.read(path)));
  });
  const { result } = mount();
  await loaded(result, `${generated}/Mixed`);
  expect(result.current.activeRecords.map((r) => r.plix_id)).toEqual(['1', '2', '4', '6']);
  expect(result.current.activeRecords[1].cardFrontImg).toMatch(/^(data:image\/jpeg|blob:)/);
  expect(result.current.activeRecords[3].cardBackImg).toMatch(/^(data:image\/webp|blob:)/);
  expect(alerts).toEqual([
    '2 of 8 card images could not be read and are left out.',
    '2 cards in this folder have only one side; it is printed on both.',
  ]);
});

test('of two overlapping loads the one chosen last wins, whichever ends last', async () => {
  writeFolder(`${generated}/Slow`, { 'slow.png': PNG });
  writeFolder(`${generated}/Fast`, { 'fast.png': PNG });
  let releaseSlow;
  const slowGate = new Promise((resolve) => { releaseSlow = resolve; });
  platform.setPluginOperation('plugin:fs|read_file', async ({ path }) => {
    if (path.endsWith('slow.png')) await slowGate;
    return btoa(String.fromCharCode(...platform.files.read(path)));
  });
  const { result } = mount();
  let slow;
  await act(async () => {
    slow = result.current.loadGeneratedCardsFolder(`${generated}/Slow`);
    await result.current.loadGeneratedCardsFolder(`${generated}/Fast`);
  });
  releaseSlow();
  await act(async () => {
    expect(await slow).toBe(false);
  });
  expect(result.current.folderLabel).toBe('Fast');
  expect(result.current.activeRecords.map((r) => r.plix_id)).toEqual(['fast']);
});

test.each([
  ['cancelled', () => platform.dialogAnswers.push(null), false],
  ['failing', () => platform.setPluginOperation('plugin:dialog|open', () => { throw new Error('no portal'); }), true],
])('a %s folder dialog opens the web view\'s folder input', async (_, prepare, warned) => {
  prepare();
  const { result } = mount();
  const click = vi.fn();
  result.current.folderInputRef.current = { click };
  await act(() => result.current.pickGeneratedCardsFolder());
  expect(click).toHaveBeenCalledTimes(1);
  expect(console.warn.mock.calls.some(([text]) => text === 'Webhost open dialog error:')).toBe(warned);
  expect(result.current.isFolderMode).toBe(false);
});

test('a folder picked in the dialog loads from wherever it lies, and its dataset shows in the selector', async () => {
  writeFolder(`${generated}/SchoolA`, { 'x.png': PNG });
  writeFolder(`${platform.homeDir}/Desktop/SchoolA`, { 'y_front.png': PNG });
  platform.dialogAnswers.push(`${platform.homeDir}/Desktop/SchoolA`);
  const { result } = mount();
  const click = vi.fn();
  result.current.folderInputRef.current = { click };
  await act(() => result.current.pickGeneratedCardsFolder());
  expect(platform.dialogs[0].options).toMatchObject({
    directory: true, multiple: false, defaultPath: generated, title: 'Select Folder containing Generated Cards',
  });
  expect(click).not.toHaveBeenCalled();
  expect(result.current.activeRecords.map((r) => r.plix_id)).toEqual(['y']);
  expect(result.current.folderLabel).toBe('SchoolA');
});

test('clearing goes back to the session, tells the root and draws every card anew', async () => {
  writeFolder(`${generated}/SchoolA`, { '1.png': PNG });
  const { result, onClearFolder } = mount({ initialFolder: `${generated}/SchoolA` });
  await waitFor(() => expect(result.current.isFolderMode).toBe(true));
  act(() => result.current.clearFolderSource());
  expect(result.current.isFolderMode).toBe(false);
  expect(result.current.folderLabel).toBe('');
  expect(result.current.forceHTML).toBe(true);
  expect(result.current.refreshKey).toBe(1);
  expect(onClearFolder).toHaveBeenCalledTimes(1);
  expect(result.current.activeRecords.map((r) => r.Name)).toEqual(['Session one']);
});

test('a handed-over folder opens on every visit until cleared, and again when it changes', async () => {
  writeFolder(`${generated}/SchoolA`, { 'a.png': PNG });
  writeFolder(`${generated}/SchoolB`, { 'b.png': PNG });
  const first = mount({ initialFolder: `${generated}/SchoolA` });
  expect(first.result.current.folderLabel).toBe(`${generated}/SchoolA`);
  await waitFor(() => expect(first.result.current.folderLabel).toBe('SchoolA'));
  first.unmount();
  const again = mount({ initialFolder: `${generated}/SchoolA` });
  await waitFor(() => expect(again.result.current.activeRecords.map((r) => r.plix_id)).toEqual(['a']));
  again.rerender({ data: [], design: null, initialFolder: `${generated}/SchoolB` });
  await waitFor(() => expect(again.result.current.activeRecords.map((r) => r.plix_id)).toEqual(['b']));
});

test('the web view\'s folder input: the chosen folder names the source; no card image gives its message', async () => {
  const file = (name, bytes, relative) => {
    const f = new File([bytes], name, { type: 'image/png' });
    Object.defineProperty(f, 'webkitRelativePath', { value: relative });
    return f;
  };
  const { result } = mount();
  await act(() => result.current.readBrowserFolderSelection([file('notes.txt', PNG, 'Class7/notes.txt')]));
  expect(alerts).toEqual(['No card images (.png, .jpg) found in selected folder!']);
  expect(result.current.isFolderMode).toBe(false);
  await act(() => result.current.readBrowserFolderSelection([
    file('2_Back.png', PNG, 'Class7/2_Back.png'), file('2_Front.png', PNG, 'Class7/2_Front.png'), file('1.png', PNG, 'Class7/sub/1.png'),
  ]));
  expect(result.current.folderLabel).toBe('Class7');
  expect(result.current.activeRecords.map((r) => [r.plix_id, Boolean(r.cardFrontImg)])).toEqual([['1', true], ['2', true]]);
  await act(() => result.current.readBrowserFolderSelection([file('z.png', PNG, '')]));
  expect(result.current.folderLabel).toBe('Custom Selected Folder');
});

test('the orientation follows the first folder card, and the design once the folder is cleared', async () => {
  const images = [];
  vi.stubGlobal('Image', class {
    set src(value) {
      images.push(value);
      this.naturalWidth = 300;
      this.naturalHeight = 200;
      setTimeout(() => this.onload(), 0);
    }
  });
  writeFolder(`${generated}/Wide`, { 'w.png': PNG });
  const { result } = mount({ design: { orientation: 'portrait' }, data: [] });
  await waitFor(() => expect(result.current.detectedOrientation).toBe('portrait'));
  await loaded(result, `${generated}/Wide`);
  await waitFor(() => expect(result.current.detectedOrientation).toBe('landscape'));
  act(() => result.current.clearFolderSource());
  await waitFor(() => expect(result.current.detectedOrientation).toBe('portrait'));
  vi.unstubAllGlobals();
});
