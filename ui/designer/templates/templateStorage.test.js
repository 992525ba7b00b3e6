import {
  afterEach, beforeEach, describe, expect, it, vi,
} from 'vitest';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import { STORED_TEMPLATES_KEY } from '../../shell/storedTemplateList.js';
import { createDesignerStore } from '../state/designerStore.js';
import {
  deleteBrowserTemplate, downloadTemplateJson, importTemplateFile, loadTemplateIntoDesigner, saveTemplate, scanDesignerTemplates,
} from './templateStorage.js';
import {
  importedTemplateName, templateDownloadFileName, templateFaceForLoad, templateNameKey,
} from './templateRecords.js';

const NOW = Date.UTC(2026, 4, 6, 7, 8, 9, 123);
const DOCS = '/home/user/Documents';
const TEMPLATES = `${DOCS}/PLIX CARDWRIGHT/Templates`;
const DESIGNS = `${DOCS}/PLIX CARDWRIGHT/Designs`;

let alerts;
beforeEach(() => {
  localStorage.clear();
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => alerts.push(text));
  vi.spyOn(window, 'confirm').mockImplementation(() => false);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  resetPlatform();
  vi.restoreAllMocks();
});

const stored = () => JSON.parse(localStorage.getItem(STORED_TEMPLATES_KEY) ?? '[]');
const store$ = (input = '') => {
  const store = createDesignerStore({ now: () => NOW });
  store.setState({ templateNameInput: input, saveModalOpen: true });
  return store;
};
const settle = () => new Promise((resolve) => { setTimeout(resolve, 0); });
const fileOf = (name, text) => ({ name, text: async () => text });
const design = (name, extra = {}) => JSON.stringify({ name, front: { elements: [] }, ...extra });

describe('saving a template', () => {
  it('stores the record in order, writes both files and marks the entry as written', async () => {
    const platform = installFakePlatform();
    const store = store$('  Staff Card #2 ');
    await saveTemplate(store);
    const [entry] = stored();
    expect(Object.keys(entry)).toEqual(['name', 'timestamp', 'dimensions', 'unit', 'orientation', 'front', 'back',
      'fileName', 'writtenFileName']);
    expect(Object.keys(entry.front)).toEqual(['elements', 'bg', 'bgImg', 'bgSize', 'bgScale', 'bgX', 'bgY', 'bgRotation']);
    expect(entry).toMatchObject({
      name: 'Staff Card #2', timestamp: '2026-05-06T07:08:09.123Z',
      fileName: `browser_Staff Card #2_${NOW}.plixdesign`, writtenFileName: 'Staff_Card__2.json',
    });
    const { fileName: _stored, writtenFileName: _written, ...record } = entry;
    for (const folder of [TEMPLATES, DESIGNS]) {
      expect(platform.files.readText(`${folder}/Staff_Card__2.json`)).toBe(JSON.stringify(record, null, 2));
    }
    expect(alerts).toEqual(['Template "Staff Card #2" saved successfully! ✅']);
    expect(store.getState()).toMatchObject({ saveModalOpen: false, templateNameInput: '' });
  });

  it('names an unnamed template after the time, asking nothing', async () => {
    const platform = installFakePlatform();
    await saveTemplate(store$('   '));
    expect(stored()[0].name).toBe(`Template_${NOW}`);
    expect(platform.questions).toEqual([]);
    expect(platform.files.exists(`${TEMPLATES}/Template_${NOW}.json`)).toBe(true);
  });

  // Each case: what stands before the save of "A B", and whether the question comes.
  it.each([
    ['a stored entry of that name', { entry: 'A B' }, true],
    ['only its file in "Templates"', { file: `${TEMPLATES}/A_B.json` }, true],
    ['only its file in "Designs"', { file: `${DESIGNS}/A_B.json` }, true],
    ['a name sharing its file name', { entry: 'A+B', file: `${TEMPLATES}/A_B.json` }, true],
    ['a name differing in case only', { entry: 'a b' }, false],
  ])('asks before overwriting %s; No keeps both stores and the dialog', async (_, before, asked) => {
    const files = before.file ? { [before.file]: 'old' } : {};
    const platform = installFakePlatform({ files, dialogAnswers: [false] });
    if (before.entry) localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([{ name: before.entry, fileName: 'f1' }]));
    const listBefore = localStorage.getItem(STORED_TEMPLATES_KEY);
    const store = store$('A B');
    await saveTemplate(store);
    expect(platform.questions.length).toBe(asked ? 1 : 0);
    if (!asked) return;
    expect(platform.questions[0].message).toBe('A template named "A B" already exists.\n\nDo you want to overwrite it?');
    expect(localStorage.getItem(STORED_TEMPLATES_KEY)).toBe(listBefore);
    if (before.file) expect(platform.files.readText(before.file)).toBe('old');
    expect(store.getState()).toMatchObject({ saveModalOpen: true, templateNameInput: 'A B' });
    expect(alerts).toEqual([]);
  });

  it('on Yes replaces the entry at its place with its old file name and rewrites the files', async () => {
    const platform = installFakePlatform({ files: { [`${DESIGNS}/A_B.json`]: 'old' }, dialogAnswers: [true] });
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([{ name: 'A B', fileName: 'old.plixdesign' }, { name: 'Z' }]));
    await saveTemplate(store$('A B'));
    expect(stored().map((e) => [e.name, e.fileName])).toEqual([['A B', 'old.plixdesign'], ['Z', undefined]]);
    expect(JSON.parse(platform.files.readText(`${DESIGNS}/A_B.json`)).name).toBe('A B');
  });

  it('falls back to the host command when the file plug-in refuses, and reports when both fail', async () => {
    const platform = installFakePlatform();
    platform.setPluginOperation('plugin:fs|write_text_file', () => { throw new Error('disk refused'); });
    await saveTemplate(store$('T'));
    expect(platform.hostCalls.map((c) => [c.command, c.args.path])).toEqual([
      ['save_text_file', `${TEMPLATES}/T.json`], ['save_text_file', `${DESIGNS}/T.json`]]);
    expect(platform.files.exists(`${DESIGNS}/T.json`)).toBe(true);
    expect(stored()[0].writtenFileName).toBe('T.json');

    platform.files.write(`${TEMPLATES}/U.json`, 'old');
    platform.setHostCommand('save_text_file', () => { throw new Error('no space'); });
    alerts.length = 0;
    platform.dialogAnswers.push(true);
    await saveTemplate(store$('U'));
    expect(alerts).toEqual(['Template "U" saved successfully! ✅\n\n⚠️ The template file could not be written to '
      + 'Documents/PLIX CARDWRIGHT: no space']);
    expect(platform.files.readText(`${TEMPLATES}/U.json`)).toBe('old');
    expect(stored()[1]).not.toHaveProperty('writtenFileName');
  });

  // The stored list is a copy: when the web view's storage is full, the file holds the template.
  const quotaError = () => Object.assign(new Error('The quota has been exceeded.'), { name: 'QuotaExceededError' });
  it.each([
    ['a new name: the file is written, the list unchanged', [], true],
    ['a name stored before: its stale entry is taken out', [{ name: 'Full', fileName: 'old' }, { name: 'B' }], true],
    ['a plain browser: nothing holds it, the save fails', [], false],
  ])('with the storage full, %s', async (_, before, withHost) => {
    const platform = withHost ? installFakePlatform({ dialogAnswers: [true] }) : null;
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify(before));
    // Full: a write that adds anything fails; taking an entry out still fits.
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function full(key, value) {
      if (value.length > (this.getItem(key) ?? '').length) throw quotaError();
      return setItem.call(this, key, value);
    });
    const store = store$('Full');
    await saveTemplate(store);
    if (!withHost) {
      expect(alerts).toEqual(['Save failed: The quota has been exceeded.']);
      expect(store.getState().saveModalOpen).toBe(true);
      return;
    }
    for (const folder of [TEMPLATES, DESIGNS]) {
      expect(JSON.parse(platform.files.readText(`${folder}/Full.json`)).name).toBe('Full');
    }
    expect(stored().map((e) => e.name)).toEqual(before.filter((e) => e.name !== 'Full').map((e) => e.name));
    expect(alerts).toEqual(['Template "Full" saved successfully! ✅\n\nThe template is kept in its file '
      + 'Documents/PLIX CARDWRIGHT/Templates/Full.json and listed from there; the browser\'s template storage could '
      + 'not take a copy: The quota has been exceeded.']);
    expect(store.getState().saveModalOpen).toBe(false);
    await settle();
    expect(store.getState().localTemplates.map((t) => t.name)).toEqual(['Full', ...(before.length ? ['B'] : [])]);
  });

  it('imports into the working folders when the storage is full', async () => {
    const platform = installFakePlatform();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw quotaError(); });
    await importTemplateFile(store$(), fileOf('x.json', design('Big')));
    expect(JSON.parse(platform.files.readText(`${TEMPLATES}/Big.json`))).toEqual({ name: 'Big', front: { elements: [] } });
    expect(alerts[0]).toMatch(/^Successfully imported template: "Big"\n\nThe template is kept in its file/);
    resetPlatform();
    alerts.length = 0;
    await importTemplateFile(store$(), fileOf('x.json', design('Web')));
    expect(alerts).toEqual(['Invalid template file: The quota has been exceeded.']);
  });

  it('saves in a plain browser to the stored list only', async () => {
    await saveTemplate(store$('Web'));
    expect(alerts).toEqual(['Template "Web" saved successfully! ✅']);
    expect(stored()[0]).not.toHaveProperty('writtenFileName');
  });
});

describe('downloading the template JSON', () => {
  it('opens the save dialog in "Templates" (made for it) with the download name, and writes where picked', async () => {
    const platform = installFakePlatform({ dialogAnswers: [`${DOCS}/picked.json`] });
    const store = store$('id-card front');
    await downloadTemplateJson(store);
    expect(platform.dialogs[0].options.defaultPath).toBe(`${TEMPLATES}/id_card_front.json`);
    expect(JSON.parse(platform.files.readText(`${DOCS}/picked.json`)).name).toBe('id-card front');
    expect(store.getState()).toMatchObject({ saveModalOpen: false, templateNameInput: 'id-card front' });
  });
});

describe('importing a template file', () => {
  it.each([
    ['its own name', fileOf('x.json', design('Own')), 'Own'],
    ['the file name without its last extension', fileOf('team.design.json', design('')), 'team.design'],
    ['the file name when the name is not text', fileOf('n.plixdesign', JSON.stringify({ name: 5, back: {} })), 'n'],
  ])('stores it under %s', async (_, file, name) => {
    await importTemplateFile(store$(), file);
    expect(stored()).toEqual([expect.objectContaining({ name, fileName: `imported_${NOW}_${file.name}` })]);
    expect(alerts).toEqual([`Successfully imported template: "${name}"`]);
  });

  it.each([
    ['not JSON', '{oops', /^Invalid template file: .+/],
    ['a list', '[1]', /^Invalid template file: Invalid template format$/],
    ['an object without faces', '{"name":"x","front":[]}', /^Invalid template file: Invalid template format$/],
  ])('refuses a file that is %s and stores nothing', async (_, text, message) => {
    await importTemplateFile(store$(), fileOf('bad.json', text));
    expect(localStorage.getItem(STORED_TEMPLATES_KEY)).toBeNull();
    expect(alerts).toEqual([expect.stringMatching(message)]);
  });

  it('replaces an entry of exactly that name without asking', async () => {
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([{ name: 'Own', fileName: 'a' }, { name: 'B' }]));
    await importTemplateFile(store$(), fileOf('x.json', design('Own')));
    expect(stored().map((e) => e.name)).toEqual(['Own', 'B']);
    expect(stored()[0].fileName).toBe(`imported_${NOW}_x.json`);
  });
});

describe('the template scan', () => {
  it('lists files first ("Templates" before "Designs", one per name key), then stored entries without a file', async () => {
    installFakePlatform({
      files: {
        [`${TEMPLATES}/a.json`]: design('Staff Card-2'),
        [`${TEMPLATES}/b.PLIXDESIGN`]: design('Upper'),
        [`${TEMPLATES}/noname.json`]: JSON.stringify({ front: {} }),
        [`${TEMPLATES}/broken.json`]: '{',
        [`${TEMPLATES}/notes.txt`]: design('Txt'),
        [`${DESIGNS}/c.json`]: design('staff_card 2'),
      },
    });
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([
      { name: 'Imported' }, { name: 'upper' }, { name: 7 }, { fileName: 'x' },
    ]));
    const refreshAppTemplates = vi.fn();
    const store = store$();
    store.setProps({ refreshAppTemplates });
    await scanDesignerTemplates(store);
    expect(store.getState().localTemplates.map((t) => [t.name, t.fileName])).toEqual([
      ['Staff Card-2', 'a.json'], ['Upper', 'b.PLIXDESIGN'], ['Imported', undefined]]);
    expect(stored()).toHaveLength(4);
    expect(refreshAppTemplates).toHaveBeenCalledTimes(1);
  });

  it('keeps listing order when the reads finish out of order', async () => {
    const platform = installFakePlatform({
      files: { [`${TEMPLATES}/a.json`]: design('Same'), [`${TEMPLATES}/b.json`]: design('same'), [`${DESIGNS}/c.json`]: design('C') },
    });
    platform.setPluginOperation('plugin:fs|read_text_file', async ({ path }) => {
      if (path.endsWith('a.json')) await new Promise((resolve) => { setTimeout(resolve, 30); });
      return platform.files.readText(path);
    });
    const store = store$();
    await scanDesignerTemplates(store);
    expect(store.getState().localTemplates.map((t) => t.fileName)).toEqual(['a.json', 'c.json']);
  });

  it('removes a saved entry whose files were deleted, keeping imports and failed saves', async () => {
    const platform = installFakePlatform();
    await saveTemplate(store$('Gone'));
    await importTemplateFile(store$(), fileOf('i.json', design('Imported')));
    platform.setPluginOperation('plugin:fs|write_text_file', () => { throw new Error('x'); });
    platform.setHostCommand('save_text_file', () => { throw new Error('y'); });
    await saveTemplate(store$('Unwritten'));
    await settle();
    platform.files.write(`${TEMPLATES}/other.json`, design('Other'));
    for (const folder of [TEMPLATES, DESIGNS]) await platform.invoke('plugin:fs|remove', { path: `${folder}/Gone.json` });
    const store = store$();
    await scanDesignerTemplates(store);
    expect(stored().map((e) => e.name)).toEqual(['Imported', 'Unwritten']);
    expect(store.getState().localTemplates.map((t) => t.name)).toEqual(['Other', 'Imported', 'Unwritten']);
  });

  it('keeps an entry saved while it reads the folders', async () => {
    const platform = installFakePlatform({ files: { [`${TEMPLATES}/x.json`]: design('X') } });
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([
      { name: 'Old', fileName: 'o', writtenFileName: 'Old.json' }]));
    let release;
    const gate = new Promise((resolve) => { release = resolve; });
    platform.setPluginOperation('plugin:fs|read_dir', async ({ path }) => {
      await gate;
      return platform.files.list(path).map((p) => ({ name: p.split('/').pop(), isDirectory: false, isFile: true }));
    });
    const store = store$();
    const scan = scanDesignerTemplates(store);
    await settle();
    const list = stored();
    list.push({ name: 'Mid', fileName: 'm' });
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify(list));
    release();
    await scan;
    expect(stored().map((e) => e.name)).toEqual(['Mid']);
  });

  it('prunes nothing when a folder cannot be listed, listing the files read and the stored entries', async () => {
    const platform = installFakePlatform({ files: { [`${TEMPLATES}/x.json`]: design('X'), [`${DESIGNS}/y.json`]: design('Y') } });
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([{ name: 'W', writtenFileName: 'W.json' }]));
    platform.setPluginOperation('plugin:fs|read_dir', ({ path }) => {
      if (path === DESIGNS) throw new Error('denied');
      return [{ name: 'x.json', isDirectory: false, isFile: true }];
    });
    const store = store$();
    await scanDesignerTemplates(store);
    expect(console.error).toHaveBeenCalledWith('Disk template scan error:', expect.objectContaining({ message: 'denied' }));
    expect(stored()).toHaveLength(1);
    expect(store.getState().localTemplates.map((t) => t.name)).toEqual(['X', 'W']);
  });

  it('leaves the list and storage alone when the stored text is not JSON', async () => {
    installFakePlatform();
    localStorage.setItem(STORED_TEMPLATES_KEY, 'nope');
    const refreshAppTemplates = vi.fn();
    const store = store$();
    store.setState({ localTemplates: [{ name: 'kept' }] });
    store.setProps({ refreshAppTemplates });
    await scanDesignerTemplates(store);
    expect(store.getState().localTemplates).toEqual([{ name: 'kept' }]);
    expect(localStorage.getItem(STORED_TEMPLATES_KEY)).toBe('nope');
    expect(refreshAppTemplates).not.toHaveBeenCalled();
  });
});

describe('loading a template', () => {
  it('takes usable size, unit and orientation, fills face defaults and restarts only the sides it has', () => {
    const store = store$();
    store.actions.commitDesignChange([{ id: 'b1', type: 'text' }], undefined, 'back');
    const backBefore = store.getState().backFace;
    store.setState({ selectedIds: ['x'], templatesBrowserOpen: true });
    loadTemplateIntoDesigner(store, {
      name: 'L', dimensions: { width: 0, height: 10 }, unit: 'furlong', orientation: 'landscape',
      front: { elements: [{ id: 'e' }, 3, null, ['x']], bg: 5, bgScale: 0, bgX: 0 },
    });
    const s = store.getState();
    expect(s.frontFace).toEqual({
      elements: [{ id: 'e' }], bg: '#ffffff', bgImg: null, bgSize: 'fit-stretch', bgScale: 100, bgX: 0, bgY: 50, bgRotation: 0,
    });
    expect([s.dimensions, s.unit, s.orientation]).toEqual([{ width: 350, height: 500 }, 'px', 'landscape']);
    expect([s.frontHistory.length, s.frontHistoryIndex, s.selectedIds, s.templatesBrowserOpen]).toEqual([1, 0, [], false]);
    expect(s.backFace).toBe(backBefore);
    expect(s.backHistory).toHaveLength(2);
    expect(alerts).toEqual(['Successfully loaded template: L']);
  });
});

describe('deleting a template', () => {
  it('removes the plain file from both folders and the stored entries of its file name or name', async () => {
    const platform = installFakePlatform({
      files: { [`${TEMPLATES}/A.json`]: '{}', [`${DESIGNS}/A.json`]: '{}' }, dialogAnswers: [true],
    });
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([
      { name: 'A', fileName: 'browser_A_1.plixdesign' }, { name: 'B', fileName: 'A.json' }, { name: 'C', fileName: 'c' }]));
    await deleteBrowserTemplate(store$(), 'A.json', 'A');
    expect(platform.files.list(DOCS)).toEqual([]);
    expect(stored().map((e) => e.name)).toEqual(['C']);
  });

  it.each(['../A.json', 'sub/A.json', 'A.txt'])('removes no file for the file name %s', async (fileName) => {
    const victim = `${DOCS}/PLIX CARDWRIGHT/A.json`;
    const platform = installFakePlatform({ files: { [victim]: '{}', [`${TEMPLATES}/A.txt`]: 'x' }, dialogAnswers: [true] });
    await deleteBrowserTemplate(store$(), fileName, 'A');
    expect(platform.files.list(DOCS)).toEqual([victim, `${TEMPLATES}/A.txt`]);
  });

  it('does nothing on No', async () => {
    const platform = installFakePlatform({ files: { [`${TEMPLATES}/A.json`]: '{}' }, dialogAnswers: [false] });
    localStorage.setItem(STORED_TEMPLATES_KEY, JSON.stringify([{ name: 'A', fileName: 'A.json' }]));
    await deleteBrowserTemplate(store$(), 'A.json', 'A');
    expect(platform.files.exists(`${TEMPLATES}/A.json`)).toBe(true);
    expect(stored()).toHaveLength(1);
  });
});

describe('template names', () => {
  it.each([
    ['id-card front', 'id_card_front.json'],
    ['a/b\\..', 'a_b___.json'],
  ])('downloads %s as %s', (name, file) => expect(templateDownloadFileName(name)).toBe(file));

  it('keys names by letters and digits only', () => {
    expect(templateNameKey(' Staff Card-2 ')).toBe(templateNameKey('staff_card 2'));
    expect(importedTemplateName({ name: '' }, 'noext')).toBe('noext');
  });

  it('gives a missing face the defaults', () => {
    expect(templateFaceForLoad(undefined)).toMatchObject({ elements: [], bg: '#ffffff', bgScale: 100 });
  });
});
