import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import AppShell from './AppShell.jsx';
import { LIKELY_NEXT_PAGES, UpdateDialog, UserManualViewer } from './lazyPages.js';
import { DEFAULT_SERVER_SCRIPT_URL } from './serverSettings.js';
import { loadShellServices } from './shellServices.js';

// Pages of later tasks are replaced by probes that record the props the root hands them; the
// designer and the Dashboard keep their own placeholders so the root's contract runs for real.
const seen = vi.hoisted(() => {
  const state = { log: [], props: {}, folderManagerThrows: false, serverEntries: [] };
  state.probe = (name) =>
    function Probe(props) {
      state.props[name] = props;
      return <h1>{name} page</h1>;
    };
  return state;
});

vi.mock('../designer/CardDesigner.jsx', async (importOriginal) => {
  const actual = await importOriginal();
  return {
    default: (props) => {
      seen.props.CardDesigner = props;
      return actual.default(props);
    },
  };
});
// A test may step into the start-up's restore (seen.aroundRestore) to act between it and the render that follows.
vi.mock('./startupWork.js', async (importOriginal) => {
  const actual = await importOriginal();
  return {
    ...actual,
    runStartupWork: (services, page) => actual.runStartupWork(services, seen.aroundRestore
      ? { ...page, restore: (restored) => seen.aroundRestore(() => page.restore(restored)) }
      : page),
  };
});
vi.mock('./Dashboard.jsx', async (importOriginal) => {
  const actual = await importOriginal();
  return {
    default: (props) => {
      seen.props.Dashboard = props;
      return actual.default(props);
    },
  };
});
vi.mock('../bulk/import/ImportCenter.jsx', () => ({ default: seen.probe('ImportCenter') }));
vi.mock('../bulk/generate/BulkGenerator.jsx', () => ({ default: seen.probe('BulkGenerator') }));
vi.mock('../print/PrintCenter.jsx', () => ({ default: seen.probe('PrintCenter') }));
vi.mock('./FolderManager.jsx', () => ({
  default: (props) => {
    seen.props.FolderManager = props;
    if (seen.folderManagerThrows) throw new Error('folder listing exploded');
    return <h1>FolderManager page</h1>;
  },
}));
vi.mock('./templateServer.js', () => ({
  fetchServerTemplates: vi.fn(async (base) => {
    seen.log.push(`fetchServerTemplates ${base} alert:${window.alert === seen.plainAlert ? 'plain' : 'wrapped'}`);
    return seen.serverEntries;
  }),
  readCachedServerTemplates: () => [],
  normalizeServerTemplate: (entry) => (entry ? { ...entry, isServerTemplate: true } : null),
  fetchCustomDefaultTemplates: vi.fn(async () => {
    seen.log.push(`fetchCustomDefaultTemplates alert:${window.alert === seen.plainAlert ? 'plain' : 'wrapped'}`);
    return [];
  }),
}));
vi.mock('./templateCatalogue.js', () => ({
  listSavedTemplates: vi.fn(async () => {
    seen.log.push('listSavedTemplates');
    return [{ name: 'Visitor Pass', fileName: 'Visitor_Pass.json' }];
  }),
  resolveSelectedTemplate: (selected, design) => ({ resolvedFrom: selected, design }),
}));
vi.mock('./updateCheck.js', () => ({
  checkForUpdate: vi.fn(async ({ appVersion, manual }) => {
    seen.log.push(`checkForUpdate ${appVersion} manual:${manual}`);
    return null;
  }),
  autoInstallUpdate: vi.fn(),
  openUpdateDownloadPage: vi.fn(),
}));

const KEY = (item) => `plix_default_${item}`;

// The pages and the root's services load on demand; loaded once here, each later use of them
// settles within the same act().
beforeAll(async () => {
  await Promise.all([...LIKELY_NEXT_PAGES, UpdateDialog, UserManualViewer].map((page) => page.preload()));
  await loadShellServices();
});

// The first render, then the frame after the first paint, when the designer is built.
async function startApp() {
  let view;
  await act(async () => {
    view = render(<AppShell />);
  });
  await act(async () => {});
  await act(async () => {
    vi.advanceTimersToNextFrame();
  });
  await act(async () => {});
  return view;
}

async function advance(ms) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
}

async function clickTab(label) {
  const nav = document.querySelector('.sidebar-nav');
  await act(async () => {
    fireEvent.click(within(nav).getByText(label));
  });
  await act(async () => {});
}

const designerHolder = () => document.querySelector('.designer-holder');

beforeEach(() => {
  vi.useFakeTimers();
  seen.log.length = 0;
  seen.props = {};
  seen.folderManagerThrows = false;
  seen.serverEntries = [];
  seen.aroundRestore = null;
  seen.plainAlert = vi.fn();
  window.alert = seen.plainAlert;
  window.focus = () => {};
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('start-up', () => {
  test('runs its work in order and writes nothing before the stored state is read', async () => {
    const getItem = Storage.prototype.getItem;
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(function (key) {
      if (key.startsWith('plix_default_')) seen.log.push(`read ${key}`);
      return getItem.call(this, key);
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (key, value) {
      seen.log.push(`write ${key}`);
      return setItem.call(this, key, value);
    });
    window.addEventListener('resize', () => seen.log.push('resize'), { once: true });

    await startApp();
    await advance(50);

    expect(seen.log).toEqual([
      `fetchServerTemplates ${DEFAULT_SERVER_SCRIPT_URL} alert:plain`,
      'fetchCustomDefaultTemplates alert:wrapped',
      'checkForUpdate 1.0.6 manual:false',
      `read ${KEY('imported_data')}`,
      `read ${KEY('saved_design')}`,
      `read ${KEY('imported_photos')}`,
      `read ${KEY('field_map')}`,
      `read ${KEY('custom_fields')}`,
      `read ${KEY('removed_columns')}`,
      'listSavedTemplates',
      `write ${KEY('imported_data')}`,
      `write ${KEY('imported_photos')}`,
      `write ${KEY('field_map')}`,
      `write ${KEY('custom_fields')}`,
      `write ${KEY('removed_columns')}`,
      'resize',
    ]);
  });

  test('a stored server base is used for the start-up sync, whose list reaches the designer', async () => {
    localStorage.setItem('plix_subdomain_api_url', 'https://cards.example.org/api');
    seen.serverEntries = [{ id: 't1', name: 'Blue' }, null];
    await startApp();
    expect(seen.log[0]).toMatch(/^fetchServerTemplates https:\/\/cards\.example\.org\/api /);
    expect(seen.props.CardDesigner.serverTemplates).toEqual([{ id: 't1', name: 'Blue', isServerTemplate: true }]);
  });

  test('with nothing stored: Dashboard, no records, "current"; the designer’s design is stored 300 + 500 ms later', async () => {
    await startApp();
    expect(screen.getByRole('heading', { name: 'Welcome back, Creator' })).toBeTruthy();
    expect(seen.props.Dashboard.importedData).toEqual([]);
    expect(seen.props.Dashboard.savedTemplates).toEqual([{ name: 'Visitor Pass', fileName: 'Visitor_Pass.json' }]);
    expect(seen.props.CardDesigner.savedDesign).toBeNull();

    await advance(300);
    const design = seen.props.CardDesigner.savedDesign;
    expect(design).toMatchObject({ name: 'Current Edit', orientation: 'portrait', dimensions: { width: 350, height: 500 } });
    await advance(499);
    expect(localStorage.getItem(KEY('saved_design'))).toBeNull();
    await advance(1);
    expect(localStorage.getItem(KEY('saved_design'))).toBe(JSON.stringify(design));
  });

  test('restores each item by itself; damaged list items are replaced by their empty value at once', async () => {
    const records = [{ Name: 'Asha', plix_id: 'rec_class_0' }, { Name: 'Bo', plix_id: 'rec_class_1' }];
    localStorage.setItem(KEY('imported_data'), JSON.stringify(records));
    localStorage.setItem(KEY('field_map'), 'not json');
    localStorage.setItem(KEY('custom_fields'), '{"a":1}');
    localStorage.setItem(KEY('saved_design'), '{"name":');
    await startApp();

    expect(seen.props.Dashboard.importedData).toEqual(records);
    expect(screen.getByText('Total Records').nextSibling.textContent).toBe('2');
    expect(localStorage.getItem(KEY('imported_data'))).toBe(JSON.stringify(records));
    expect(localStorage.getItem(KEY('field_map'))).toBe('{}');
    expect(localStorage.getItem(KEY('custom_fields'))).toBe('[]');
    expect(localStorage.getItem(KEY('imported_photos'))).toBe('[]');
    expect(localStorage.getItem(KEY('saved_design'))).toBe('{"name":');
  });

  test('a stored design replaces the designer’s default design and is handed to it', async () => {
    const stored = {
      name: 'Visitor Pass',
      dimensions: { width: 500, height: 350 },
      unit: 'mm',
      orientation: 'landscape',
      front: { elements: [{ id: '1', type: 'text', content: '{Name}' }], bg: '#112233' },
      back: { elements: [], bg: '#ffffff' },
    };
    localStorage.setItem(KEY('saved_design'), JSON.stringify(stored));
    await startApp();
    await advance(300 + 500);
    const current = seen.props.CardDesigner.savedDesign;
    expect(current).toMatchObject({ name: 'Visitor Pass', orientation: 'landscape', unit: 'mm' });
    expect(current.front.elements).toEqual(stored.front.elements);
    expect(JSON.parse(localStorage.getItem(KEY('saved_design')))).toEqual(current);
  });
});

describe('the designer’s reports', () => {
  test('one made before the designer took the restored design leaves it standing; one made after is kept', async () => {
    const stored = {
      name: 'Class 7-B', dimensions: { width: 350, height: 500 }, unit: 'px', orientation: 'portrait',
      front: { elements: [{ id: 'n', type: 'text', content: '{Name}' }], bg: '#ffffff' },
      back: { elements: [], bg: '#1e3a8a' },
    };
    localStorage.setItem(KEY('saved_design'), JSON.stringify(stored));
    // On a busy machine the designer's second start-up report, made from its default card
    // before it took the restored design, reaches the root right after the restore.
    seen.aroundRestore = (restore) => {
      const { onDesignSave, savedDesign: designerDefault } = seen.props.CardDesigner;
      restore();
      onDesignSave({ ...designerDefault, name: 'Current Edit' }, null);
    };
    await startApp();
    await advance(300 + 500);
    const { onDesignSave, savedDesign: restored } = seen.props.CardDesigner;
    expect(restored.front.elements).toEqual(stored.front.elements);
    expect(restored.back.bg).toBe('#1e3a8a');
    expect(JSON.parse(localStorage.getItem(KEY('saved_design'))).front.elements).toEqual(stored.front.elements);

    const edited = { ...restored, name: 'Edited' };
    await act(async () => onDesignSave(edited, restored));
    expect(seen.props.CardDesigner.savedDesign).toBe(edited);
  });
});

describe('the design write', () => {
  test('is made 500 ms after the last of a burst of changes; a change to none cancels it', async () => {
    await startApp();
    await advance(800);
    const { onDesignSave, savedDesign: current } = seen.props.CardDesigner;
    const first = localStorage.getItem(KEY('saved_design'));
    // Renamed designs: the designer takes a design of the same content as its own without a report.
    const named = (name) => ({ ...current, name });

    await act(async () => onDesignSave(named('A')));
    await advance(300);
    await act(async () => onDesignSave((design) => ({ ...design, name: 'B' })));
    await advance(499);
    expect(localStorage.getItem(KEY('saved_design'))).toBe(first);
    await advance(1);
    expect(localStorage.getItem(KEY('saved_design'))).toBe(JSON.stringify(named('B')));

    await act(async () => onDesignSave(named('C')));
    await advance(200);
    await act(async () => onDesignSave(null));
    await advance(1000);
    expect(localStorage.getItem(KEY('saved_design'))).toBe(JSON.stringify(named('B')));
  });
});

describe('tabs', () => {
  test('the sidebar shows the version and switches every tab; the designer stays mounted and is inert while hidden', async () => {
    await startApp();
    expect(screen.getByText('v1.0.6')).toBeTruthy();
    const designerTitle = designerHolder().querySelector('.design-studio');
    expect(designerHolder().hasAttribute('inert')).toBe(true);
    expect(designerHolder().style.visibility).toBe('hidden');
    expect(designerHolder().style.pointerEvents).toBe('none');

    for (const [label, probe] of [
      ['Manage Folders', 'FolderManager page'],
      ['Import Data', 'ImportCenter page'],
      ['Bulk Generate', 'BulkGenerator page'],
      ['Print Center', 'PrintCenter page'],
    ]) {
      await clickTab(label);
      expect(screen.getByRole('heading', { name: probe })).toBeTruthy();
      expect(document.querySelector('.nav-item.active').textContent).toBe(label);
    }
    await clickTab('Settings');
    expect(screen.getByText('System Summary')).toBeTruthy();

    await clickTab('Card Designer');
    expect(designerHolder().hasAttribute('inert')).toBe(false);
    expect(designerHolder().style.visibility).toBe('visible');
    expect(document.querySelector('main').className).toBe('main-content designer-active');
    expect(seen.props.CardDesigner.isActive).toBe(true);
    expect(document.querySelector('.tab-page')).toBeNull();
    expect(designerHolder().querySelector('.design-studio')).toBe(designerTitle);
  });

  test('entering the designer, generator or print center rescans the templates; Dashboard and Settings do not', async () => {
    await startApp();
    const scans = () => seen.log.filter((entry) => entry === 'listSavedTemplates').length;
    const atStart = scans();
    await clickTab('Bulk Generate');
    await clickTab('Print Center');
    expect(scans()).toBe(atStart + 2);
    await clickTab('Dashboard');
    await clickTab('Settings');
    expect(scans()).toBe(atStart + 2);
  });

  test('an unknown tab id shows the Dashboard with its properties and marks no sidebar button', async () => {
    await startApp();
    await act(async () => seen.props.Dashboard.setActiveTab('reports'));
    expect(screen.getByRole('heading', { name: 'Welcome back, Creator' })).toBeTruthy();
    expect(document.querySelector('.nav-item.active')).toBeNull();
    expect(designerHolder().hasAttribute('inert')).toBe(true);
  });

  test('a new template rebuilds the designer from its default design and opens it', async () => {
    localStorage.setItem(KEY('saved_design'), JSON.stringify({ name: 'Old', front: { elements: [] } }));
    await startApp();
    await advance(800);
    const before = designerHolder().querySelector('.design-studio');
    await act(async () => seen.props.Dashboard.onNewTemplate());
    expect(designerHolder().hasAttribute('inert')).toBe(false);
    expect(designerHolder().querySelector('.design-studio')).not.toBe(before);
    expect(seen.props.CardDesigner.savedDesign.name).toBe('Current Edit');
  });

  test('the folder manager opens a template in the designer, and "current" then prints it', async () => {
    await startApp();
    await clickTab('Manage Folders');
    const template = { name: 'Staff', fileName: 'Staff.json', front: { elements: [] } };
    await act(async () => seen.props.FolderManager.onOpenDesignerWithTemplate(template));
    expect(designerHolder().hasAttribute('inert')).toBe(false);
    expect(seen.props.CardDesigner.savedDesign).toMatchObject({ name: 'Staff' });

    await clickTab('Manage Folders');
    await act(async () => seen.props.FolderManager.onOpenPrintWithFolder('/docs/PLIX CARDWRIGHT/Generated Cards/class'));
    expect(seen.props.PrintCenter.initialFolder).toBe('/docs/PLIX CARDWRIGHT/Generated Cards/class');
    expect(seen.props.PrintCenter.design).toMatchObject({ resolvedFrom: 'current', design: { name: 'Staff' } });

    await act(async () => seen.props.PrintCenter.onClearFolder());
    await clickTab('Dashboard');
    await clickTab('Print Center');
    expect(seen.props.PrintCenter.initialFolder).toBe('');
  });

  test('setters take a value or a function; queued functions each see the one before', async () => {
    await startApp();
    await clickTab('Bulk Generate');
    const { setCustomFields, setFieldMap } = seen.props.BulkGenerator;
    await act(async () => {
      setCustomFields((fields) => [...fields, { id: 'custom_1' }]);
      setCustomFields((fields) => [...fields, { id: 'custom_2' }]);
      setFieldMap({ name: 'Full Name' });
    });
    expect(seen.props.BulkGenerator.customFields).toEqual([{ id: 'custom_1' }, { id: 'custom_2' }]);
    expect(localStorage.getItem(KEY('custom_fields'))).toBe('[{"id":"custom_1"},{"id":"custom_2"}]');
    expect(localStorage.getItem(KEY('field_map'))).toBe('{"name":"Full Name"}');
  });
});

describe('removed columns', () => {
  test('are restored and handed to the generator, stored on change, and forgotten with a new sheet or cleared records', async () => {
    const removed = { template: 'vertical', columns: ['House'] };
    localStorage.setItem(KEY('removed_columns'), JSON.stringify(removed));
    await startApp();
    await clickTab('Bulk Generate');
    expect(seen.props.BulkGenerator.removedColumns).toEqual(removed);

    const more = { template: 'vertical', columns: ['House', 'Bus'] };
    await act(async () => seen.props.BulkGenerator.setRemovedColumns(more));
    expect(JSON.parse(localStorage.getItem(KEY('removed_columns')))).toEqual(more);

    await clickTab('Import Data');
    await act(async () => seen.props.ImportCenter.onDataLoaded([{ Name: 'Asha', plix_id: 'rec_new_0' }]));
    await clickTab('Bulk Generate');
    expect(seen.props.BulkGenerator.data).toEqual([{ Name: 'Asha', plix_id: 'rec_new_0' }]);
    expect(seen.props.BulkGenerator.removedColumns.columns).toEqual([]);
    expect(JSON.parse(localStorage.getItem(KEY('removed_columns'))).columns).toEqual([]);

    await act(async () => seen.props.BulkGenerator.setRemovedColumns(more));
    await clickTab('Dashboard');
    await act(async () => seen.props.Dashboard.onClearRecords());
    expect(JSON.parse(localStorage.getItem(KEY('removed_columns'))).columns).toEqual([]);
  });
});

describe('failures', () => {
  test('a page that throws shows "Tab Load Error" in the main area; leaving and coming back builds it again', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    seen.folderManagerThrows = true;
    await startApp();
    await clickTab('Manage Folders');
    expect(screen.getByRole('heading', { name: 'Tab Load Error' })).toBeTruthy();
    expect(screen.getByText('folder listing exploded')).toBeTruthy();
    expect(error).toHaveBeenCalledWith('Tab Render Error:', expect.any(Error), expect.any(String));

    seen.folderManagerThrows = false;
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Retry Loading' })));
    expect(screen.getByRole('heading', { name: 'FolderManager page' })).toBeTruthy();

    seen.folderManagerThrows = true;
    await clickTab('Dashboard');
    await clickTab('Manage Folders');
    expect(screen.getByRole('heading', { name: 'Tab Load Error' })).toBeTruthy();
    seen.folderManagerThrows = false;
    await clickTab('Dashboard');
    await clickTab('Manage Folders');
    expect(screen.getByRole('heading', { name: 'FolderManager page' })).toBeTruthy();
  });

  test('a refused write keeps the older stored value and tells the user once per run', async () => {
    const oldPhotos = JSON.stringify([{ id: 1, name: 'asha.jpg' }]);
    localStorage.setItem(KEY('imported_photos'), oldPhotos);
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (key, value) {
      if (value.length > 200) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return setItem.call(this, key, value);
    });
    await startApp();
    await clickTab('Import Data');
    const bigPhotos = Array.from({ length: 10 }, (_, i) => ({ id: i, preview: `data:image/jpeg;base64,${'A'.repeat(40)}` }));
    await act(async () => seen.props.ImportCenter.onPhotosLoaded(bigPhotos));
    await advance(0);
    expect(seen.plainAlert).toHaveBeenCalledTimes(1);
    expect(seen.plainAlert.mock.calls[0][0]).toMatch(/Could not keep the imported photos/);
    expect(localStorage.getItem(KEY('imported_photos'))).toBe(oldPhotos);

    await act(async () => seen.props.ImportCenter.onDataLoaded(bigPhotos.map((p) => ({ Name: p.preview }))));
    await advance(0);
    expect(seen.plainAlert).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(KEY('imported_data'))).toBe('[]');
  });
});

describe('settings and manual', () => {
  test('settings: summary, manual update check, manual viewer and terms', async () => {
    const { checkForUpdate } = await import('./updateCheck.js');
    await startApp();
    await clickTab('Settings');
    expect(screen.getByText('PLIX CARDWRIGHT', { selector: 'strong' })).toBeTruthy();
    expect(screen.getByText('v1.0.6', { selector: 'strong' })).toBeTruthy();

    await act(async () => fireEvent.click(screen.getByRole('button', { name: '🔄 Check for Software Updates' })));
    expect(checkForUpdate).toHaveBeenLastCalledWith({ appVersion: '1.0.6', manual: true });

    await act(async () => fireEvent.click(screen.getByRole('button', { name: '📜 Terms & Conditions (EULA)' })));
    expect(screen.getByText('3. Data Privacy & Storage')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: /I Understand & Accept/ })));
    expect(screen.queryByText('3. Data Privacy & Storage')).toBeNull();

    await act(async () => fireEvent.click(screen.getByRole('button', { name: '📖 Open Printable User Manual' })));
    const viewer = document.getElementById('user-manual-modal-overlay');
    expect(within(viewer).getByText('Card Designer Customization')).toBeTruthy();
    await act(async () => fireEvent.click(within(viewer).getByRole('button', { name: 'Close' })));
    expect(document.getElementById('user-manual-modal-overlay')).toBeNull();
  });

  test('the sidebar’s User Manual opens the viewer; choosing a tab closes the narrow-window sidebar', async () => {
    await startApp();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Open menu' })));
    expect(document.querySelector('.sidebar').className).toBe('sidebar open');
    expect(document.querySelector('.sidebar-overlay')).not.toBeNull();
    await clickTab('Import Data');
    expect(document.querySelector('.sidebar').className).toBe('sidebar');
    expect(document.querySelector('.sidebar-overlay')).toBeNull();

    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'User Manual' })));
    expect(document.getElementById('user-manual-modal-box')).not.toBeNull();
  });
});
