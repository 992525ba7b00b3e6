import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { DEFAULT_SERVER_BASE, DEFAULT_STORE_URL } from './serverSettings.js';
import { stubAnsweringFetch } from '../test/answeringFetch.js';
import {
  dedupeServerEntries,
  fetchCustomDefaultTemplates,
  fetchServerTemplates,
  normalizeServerTemplate,
  readCachedServerTemplates,
  serverTemplateAddresses,
  templateListOfAnswer,
} from './templateServer.js';

const D = DEFAULT_SERVER_BASE;

describe('serverTemplateAddresses', () => {
  test('with nothing stored and no base: the default server, once each', () => {
    expect(serverTemplateAddresses(undefined)).toEqual([
      `${D}/server_scripts/get_templates.php`,
      `${D}/templates/get_templates.php`,
      `${D}/get_templates.php`,
    ]);
  });

  test('a stored script address stands for its folder; a given base is used whole', () => {
    expect(serverTemplateAddresses(' https://b.example/api/plix.php// ', 'https://s.example/x/plix_api.php/')).toEqual([
      `${D}/server_scripts/get_templates.php`,
      'https://s.example/x/server_scripts/get_templates.php',
      'https://s.example/x/templates/get_templates.php',
      'https://s.example/x/get_templates.php',
      'https://b.example/api/plix.php/server_scripts/get_templates.php',
      'https://b.example/api/plix.php/templates/get_templates.php',
      'https://b.example/api/plix.php/get_templates.php',
    ]);
  });

  test.each([[''], [null], [42]])('a base of %j falls back to the stored base', (base) => {
    expect(serverTemplateAddresses(base, 'https://s.example/')).toEqual([
      `${D}/server_scripts/get_templates.php`,
      'https://s.example/server_scripts/get_templates.php',
      'https://s.example/templates/get_templates.php',
      'https://s.example/get_templates.php',
    ]);
  });
});

describe('templateListOfAnswer', () => {
  test.each([
    ['{"success":true,"templates":[{"id":"a"}]}', [{ id: 'a' }]],
    ['  {"success":true,"templates":[]}  ', []],
    ['[{"id":"a"}]', [{ id: 'a' }]],
    ['{"success":false,"templates":[{"id":"a"}]}', null],
    ['{"success":"true","templates":[]}', null],
    ['{"success":true,"templates":{}}', null],
    ['[]', null],
    ['<html>Not found</html>', null],
    ['', null],
    ['{"success":true,', null],
  ])('%j → %j', (text, list) => {
    expect(templateListOfAnswer(text)).toEqual(list);
  });
});

test('de-duplication: entries without any key are dropped, the first of a key is kept', () => {
  const list = [
    { id: 'a', name: 'first' },
    null,
    { name: '' },
    { id: 'a', name: 'second' },
    { fileName: 'f.json' },
    { fileName: 'f.json', name: 'again' },
    { name: 'only name' },
    { name: 'only name', category: 'x' },
    { id: 'f.json' }, // its key is its id, which equals the file name above
  ];
  expect(dedupeServerEntries(list)).toEqual([{ id: 'a', name: 'first' }, { fileName: 'f.json' }, { name: 'only name' }]);
});

describe('normalizeServerTemplate', () => {
  test('a missing entry gives none', () => {
    expect(normalizeServerTemplate(undefined)).toBeNull();
    expect(normalizeServerTemplate(null)).toBeNull();
  });

  test('an entry with templateData takes its faces and size from it; nothing else is taken over', () => {
    const front = { elements: [{ id: 't' }], bg: '#000000' };
    const entry = {
      id: 'srv', fileName: 'srv.json', name: 'Srv', category: 'School', fileUrl: 'https://x.example/srv.json',
      timestamp: 5, unit: 'mm',
      templateData: { front, back: { elements: [], bg: '#111111' }, dimensions: { width: 500, height: 350 }, orientation: 'landscape' },
    };
    expect(normalizeServerTemplate(entry)).toEqual({
      id: 'srv', fileName: 'srv.json', name: 'Srv', category: 'School', orientation: 'landscape', isServerTemplate: true,
      fileUrl: 'https://x.example/srv.json', front, back: { elements: [], bg: '#111111' }, dimensions: { width: 500, height: 350 },
    });
  });

  test('a bare entry: elements on bgFront, defaults elsewhere', () => {
    expect(normalizeServerTemplate({ name: 'Bare', elements: [{ id: 'e' }], bgFront: '#123456' })).toEqual({
      id: 'server_Bare', fileName: 'server_Bare.json', name: 'Bare', category: 'Server', orientation: 'portrait',
      isServerTemplate: true, fileUrl: null,
      front: { elements: [{ id: 'e' }], bg: '#123456' }, back: { elements: [], bg: '#ffffff' },
      dimensions: { width: 350, height: 500 },
    });
    expect(normalizeServerTemplate({ fileName: 'f.json' })).toMatchObject({ id: 'f.json', fileName: 'f.json', name: 'Server Template' });
    expect(normalizeServerTemplate({})).toMatchObject({ id: 'server_template', fileName: 'server_template.json' });
  });
});

describe('fetchServerTemplates', () => {
  let answers;
  let asked;
  beforeEach(() => {
    ({ answers, asked } = stubAnsweringFetch());
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });
  afterEach(() => vi.unstubAllGlobals());

  test('asks one address after another until the first usable answer, and caches it', async () => {
    localStorage.setItem('plix_subdomain_api_url', 'https://s.example/');
    answers['https://s.example/server_scripts/get_templates.php'] = { status: 500, body: '[{"id":"x"}]' };
    answers['https://s.example/templates/get_templates.php'] = { body: '{"success":false}' };
    answers['https://s.example/get_templates.php'] = { body: '[{"id":"a"},{"id":"a"},{"name":"b"}]' };
    const list = await fetchServerTemplates();
    expect(list).toEqual([{ id: 'a' }, { name: 'b' }]);
    expect(asked.map((a) => a.url)).toEqual([
      `${D}/server_scripts/get_templates.php`,
      'https://s.example/server_scripts/get_templates.php',
      'https://s.example/templates/get_templates.php',
      'https://s.example/get_templates.php',
    ]);
    expect(asked[0].init).toEqual({ headers: { Accept: 'application/json' }, cache: 'no-store' });
    expect(JSON.parse(localStorage.getItem('plix_server_templates_cache'))).toEqual(list);
    expect(Date.parse(localStorage.getItem('plix_server_templates_last_sync'))).not.toBeNaN();
  });

  test('without a usable answer it gives the cache; a successful empty answer empties it', async () => {
    localStorage.setItem('plix_server_templates_cache', JSON.stringify([{ id: 'c' }, { id: 'c' }]));
    expect(await fetchServerTemplates()).toEqual([{ id: 'c' }]);
    answers[`${D}/server_scripts/get_templates.php`] = { body: '{"success":true,"templates":[]}' };
    expect(await fetchServerTemplates()).toEqual([]);
    expect(readCachedServerTemplates()).toEqual([]);
  });

  test.each([
    [null, []],
    ['{"a":1}', []],
    ['{ broken', []],
  ])('a cache of %j reads as %j', (text, list) => {
    if (text !== null) localStorage.setItem('plix_server_templates_cache', text);
    expect(readCachedServerTemplates()).toEqual(list);
  });

  test('store templates: asked only for a store other than the default, taken as sent', async () => {
    expect(await fetchCustomDefaultTemplates()).toEqual([]);
    localStorage.setItem('plix_store_url', ` ${DEFAULT_STORE_URL} `);
    expect(await fetchCustomDefaultTemplates()).toEqual([]);
    expect(asked).toEqual([]);

    localStorage.setItem('plix_store_url', 'https://shop.example//');
    answers['https://shop.example/templates/get_templates.php'] = { body: '{"templates":[{"id":"a"},{"id":"a"}]}' };
    expect(await fetchCustomDefaultTemplates()).toEqual([{ id: 'a' }, { id: 'a' }]);
    expect(asked[0].init).toEqual({ cache: 'no-store' });
    answers['https://shop.example/templates/get_templates.php'] = { body: '<html>' };
    expect(await fetchCustomDefaultTemplates()).toEqual([]);
    answers['https://shop.example/templates/get_templates.php'] = { body: '[{"id":"x"}]', status: 404 };
    expect(await fetchCustomDefaultTemplates()).toEqual([]);
  });
});
