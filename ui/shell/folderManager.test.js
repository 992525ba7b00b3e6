import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import {
  allWorkingFoldersExist,
  combineTemplateEntries,
  deleteSavedTemplate,
  openWorkingFolder,
  scanWorkingFolders,
  setupFolderStructure,
  templateOfEntry,
} from './folderManager.js';
import { markWrittenToFolders } from './storedTemplateList.js';

const ROOT = '/home/user/Documents/PLIX CARDWRIGHT';
const json = (value) => JSON.stringify(value);
const stored = () => JSON.parse(localStorage.getItem('plix_browser_saved_templates'));
const store = (list) => localStorage.setItem('plix_browser_saved_templates', json(list));

beforeEach(() => {
  vi.spyOn(window, 'alert').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  resetPlatform();
  vi.restoreAllMocks();
});

describe('scanWorkingFolders', () => {
  test('counts each folder and lists generated folders and template files', async () => {
    installFakePlatform({
      files: {
        [`${ROOT}/Data/a.xlsx`]: 'x',
        [`${ROOT}/Data/b.CSV`]: 'x',
        [`${ROOT}/Data/c.xls`]: 'x',
        [`${ROOT}/Data/notes.txt`]: 'x',
        [`${ROOT}/Photos/1.JPG`]: 'x',
        [`${ROOT}/Photos/2.bmp`]: 'x',
        [`${ROOT}/Photos/school/3.jpg`]: 'x', // dataset subfolders are not entered
        [`${ROOT}/Generated Cards/school/rec_school_0_Front.png`]: 'x',
        [`${ROOT}/Generated Cards/school/rec_school_0_Back.png`]: 'x',
        [`${ROOT}/Generated Cards/school/log.txt`]: 'x',
        [`${ROOT}/Generated Cards/visitors/v.webp`]: 'x',
        [`${ROOT}/Generated Cards/loose.png`]: 'x',
        [`${ROOT}/Templates/Staff_Card.json`]: json({ name: 'Staff Card', orientation: 'landscape' }),
        [`${ROOT}/Templates/staff-card.PLIXDESIGN`]: json({ name: 'staff-card' }), // same key: first file wins
        [`${ROOT}/Templates/Broken.json`]: '{',
        [`${ROOT}/Designs/Staff_Card.json`]: json({ name: 'Staff Card' }),
        [`${ROOT}/Designs/Other.json`]: json({ name: 'Other' }),
      },
    });
    const scan = await scanWorkingFolders();
    expect(scan.counts).toEqual({ data: 3, photos: 2, cards: 2, designs: 2, templates: 2 });
    expect(scan.generatedFolders).toEqual([
      { name: 'school', fullPath: `${ROOT}/Generated Cards/school`, count: 2 },
      { name: 'visitors', fullPath: `${ROOT}/Generated Cards/visitors`, count: 1 },
    ]);
    expect(scan.templateEntries.map((e) => [e.name, e.fileName, e.source, e.data?.orientation ?? null])).toEqual([
      ['Broken', 'Broken.json', 'Disk Folder (Templates)', null],
      ['Staff Card', 'Staff_Card.json', 'Disk Folder (Templates)', 'landscape'],
    ]);
    const combined = combineTemplateEntries(scan.templateEntries, scan.designEntries);
    expect(combined.map((e) => [e.name, e.source])).toEqual([
      ['Broken', 'Disk Folder (Templates)'],
      ['Staff Card', 'Disk Folder (Templates)'],
      ['Other', 'Disk Folder (Designs)'],
    ]);
  });

  test('without a template folder every named stored entry shows as "Saved Storage"', async () => {
    installFakePlatform();
    store([{ name: 'Imported', fileName: 'imported_1_a.json' }, { name: 'Plain Name #1' }, { fileName: 'nameless.json' }]);
    const scan = await scanWorkingFolders();
    expect(scan.generatedFolders).toBeNull();
    expect(scan.counts).toEqual({ data: 0, photos: 0, cards: 0, designs: 2, templates: 2 });
    expect(scan.templateEntries.map((e) => [e.name, e.fileName, e.source, e.folderPath, e.filePath])).toEqual([
      ['Imported', 'imported_1_a.json', 'Saved Storage', 'Documents/PLIX CARDWRIGHT/Templates', null],
      ['Plain Name #1', 'Plain_Name__1.json', 'Saved Storage', 'Documents/PLIX CARDWRIGHT/Templates', null],
    ]);
    expect(stored()).toHaveLength(3);
  });

  test('data loss 1: a template only in local storage survives a scan while the folders exist', async () => {
    installFakePlatform({ files: { [`${ROOT}/Templates/Other.json`]: json({ name: 'Other' }) } });
    const list = [
      { name: 'Imported', fileName: 'imported_1_a.json' }, // never had a file
      { name: 'Failed Save', fileName: 'browser_Failed Save_2.plixdesign' }, // its file write failed
      markWrittenToFolders({ name: 'Deleted Outside', fileName: 'browser_x_3.plixdesign' }, 'Deleted_Outside.json'),
      markWrittenToFolders({ name: 'Other', fileName: 'browser_o_4.plixdesign' }, 'Other.json'),
    ];
    store(list);
    const scan = await scanWorkingFolders();
    expect(stored()).toEqual([list[0], list[1], list[3]]);
    expect(combineTemplateEntries(scan.templateEntries, scan.designEntries).map((e) => [e.name, e.source])).toEqual([
      ['Other', 'Disk Folder (Templates)'],
      ['Imported', 'Saved Storage'],
      ['Failed Save', 'Saved Storage'],
    ]);
  });

  test('data loss 2: a template saved while the scan runs is kept; only the scan\'s removal is written', async () => {
    const platform = installFakePlatform({ files: { [`${ROOT}/Templates/Keep.json`]: json({ name: 'Keep' }) } });
    const gone = markWrittenToFolders({ name: 'Gone', fileName: 'g' }, 'Gone.json');
    store([gone]);
    const savedMeanwhile = markWrittenToFolders({ name: 'Fresh', fileName: 'f' }, 'Fresh.json');
    let saved = false;
    platform.setPluginOperation('plugin:fs|read_dir', ({ path }) => {
      const listing = platform.files.list(path).map((p) => ({ name: p.slice(path.length + 1), isFile: true, isDirectory: false }));
      if (!saved && path.endsWith('/Templates')) {
        saved = true; // the designer saves "Fresh": file and stored entry, after this listing
        platform.files.write(`${ROOT}/Templates/Fresh.json`, json({ name: 'Fresh' }));
        store([...stored(), savedMeanwhile]);
      }
      return listing.filter((entry) => !entry.name.includes('/'));
    });
    await scanWorkingFolders();
    expect(stored()).toEqual([savedMeanwhile]);
  });

  test('a folder that cannot be listed forbids pruning', async () => {
    const platform = installFakePlatform({ files: { [`${ROOT}/Templates/A.json`]: json({ name: 'A' }) } });
    platform.files.mkdir(`${ROOT}/Designs`);
    const entry = markWrittenToFolders({ name: 'B' }, 'B.json');
    store([entry]);
    platform.setPluginOperation('plugin:fs|read_dir', ({ path }) => {
      if (path.endsWith('/Designs')) throw 'Permission denied (os error 13)';
      return platform.files.list(path).map((p) => ({ name: p.slice(path.length + 1), isFile: true, isDirectory: false }));
    });
    await scanWorkingFolders();
    expect(stored()).toEqual([entry]);
  });

  test('an unsafe name from storage is never taken for a file', async () => {
    installFakePlatform({ files: { [`${ROOT}/Templates/A.json`]: json({ name: 'A' }) } });
    const entry = markWrittenToFolders({ name: 'Evil' }, '../Templates/A.json');
    store([entry]);
    await scanWorkingFolders();
    expect(stored()).toEqual([entry]);
  });

  test('in a plain browser the scan rejects and changes nothing', async () => {
    store([{ name: 'A' }]);
    await expect(scanWorkingFolders()).rejects.toThrow();
    expect(stored()).toEqual([{ name: 'A' }]);
  });
});

test('combined list: a later entry with a file replaces an earlier one without', () => {
  const combined = combineTemplateEntries(
    [{ name: 'A', source: 'Saved Storage', filePath: null }, { name: '', source: 'x' }],
    [{ name: 'a!', source: 'Disk Folder (Designs)', filePath: '/d/a.json' }, { name: 'A', source: 'later', filePath: '/x' }],
  );
  expect(combined.map((e) => e.source)).toEqual(['Disk Folder (Designs)']);
});

describe('deleteSavedTemplate', () => {
  function setUp(answer) {
    const platform = installFakePlatform({
      dialogAnswers: [answer],
      files: {
        [`${ROOT}/Templates/Staff_Card.json`]: json({ name: 'Staff Card' }),
        [`${ROOT}/Designs/Staff_Card.json`]: json({ name: 'Staff Card' }),
        [`${ROOT}/Templates/Other.json`]: json({ name: 'Other' }),
      },
    });
    store([{ name: 'Staff Card', fileName: 'browser_Staff Card_1.plixdesign' }, { name: 'Other', fileName: 'o' }]);
    return platform;
  }
  const entry = { name: 'Staff Card', fileName: 'Staff_Card.json', filePath: `${ROOT}/Templates/Staff_Card.json` };

  test('No leaves files and storage untouched', async () => {
    const platform = setUp(false);
    const rescan = vi.fn();
    expect(await deleteSavedTemplate(entry, rescan)).toBe(false);
    expect(platform.questions[0].message).toBe('Are you sure you want to delete "Staff Card"?');
    expect(platform.files.list(ROOT)).toHaveLength(3);
    expect(stored()).toHaveLength(2);
    expect(rescan).not.toHaveBeenCalled();
  });

  test('Yes removes the file from both folders and the stored entry, rescans, confirms', async () => {
    const platform = setUp(true);
    const rescan = vi.fn(async () => {});
    expect(await deleteSavedTemplate(entry, rescan)).toBe(true);
    expect(platform.files.list(ROOT)).toEqual([`${ROOT}/Templates/Other.json`]);
    expect(stored()).toEqual([{ name: 'Other', fileName: 'o' }]);
    expect(rescan).toHaveBeenCalledOnce();
    expect(window.alert).toHaveBeenCalledWith('Deleted "Staff Card" successfully! ✅');
  });

  test('a file name that is not a plain name is never joined or deleted', async () => {
    const platform = setUp(true);
    await deleteSavedTemplate({ name: 'Evil', fileName: '../Templates/Other.json', filePath: null });
    expect(platform.files.exists(`${ROOT}/Templates/Other.json`)).toBe(true);
    expect(platform.pluginCalls.filter((c) => c.operation === 'plugin:fs|remove')).toEqual([]);
  });
});

describe('folders', () => {
  test('setup creates the five folders; then all exist', async () => {
    const platform = installFakePlatform();
    expect(await allWorkingFoldersExist()).toBe(false);
    expect(await setupFolderStructure()).toBe(true);
    expect(await allWorkingFoldersExist()).toBe(true);
    for (const name of ['Data', 'Photos', 'Generated Cards', 'Designs', 'Templates']) {
      expect(platform.files.isFolder(`${ROOT}/${name}`)).toBe(true);
    }
  });

  test('a failed setup is shown', async () => {
    const platform = installFakePlatform();
    platform.setPluginOperation('plugin:fs|mkdir', () => {
      throw 'Permission denied (os error 13)';
    });
    expect(await setupFolderStructure()).toBe(false);
    expect(window.alert).toHaveBeenCalledWith('Failed to setup folders: Error: Permission denied (os error 13)');
  });

  test('open creates a missing folder and shows it; an unsafe display path is refused', async () => {
    const platform = installFakePlatform();
    await openWorkingFolder('Documents/PLIX CARDWRIGHT/Generated Cards/school');
    expect(platform.files.isFolder(`${ROOT}/Generated Cards/school`)).toBe(true);
    expect(platform.opened).toEqual([{ kind: 'path', target: `${ROOT}/Generated Cards/school` }]);
    await openWorkingFolder('Documents/PLIX CARDWRIGHT/Generated Cards/..');
    expect(platform.opened).toHaveLength(1);
    expect(window.alert).toHaveBeenCalledWith(expect.stringMatching(/^Error opening folder: Documents\/PLIX CARDWRIGHT\/Generated Cards\/\.\.\n/));
  });
});

test('the template for the designer: data, else the file read afresh, else the name alone', async () => {
  const platform = installFakePlatform({ files: { [`${ROOT}/Templates/A.json`]: json({ name: 'A', unit: 'mm' }) } });
  expect(await templateOfEntry({ name: 'D', data: { name: 'D', unit: 'px' } })).toEqual({ name: 'D', unit: 'px' });
  expect(await templateOfEntry({ name: 'A', data: null, filePath: `${ROOT}/Templates/A.json` })).toEqual({ name: 'A', unit: 'mm' });
  platform.files.write(`${ROOT}/Templates/A.json`, '{');
  expect(await templateOfEntry({ name: 'A', data: null, filePath: `${ROOT}/Templates/A.json` })).toEqual({ name: 'A' });
});
