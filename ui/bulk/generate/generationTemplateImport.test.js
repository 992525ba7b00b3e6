import { beforeEach, expect, test, vi } from 'vitest';
import { importGenerationTemplate } from './generationTemplateImport.js';
import { STORED_TEMPLATES_KEY } from '../../shell/storedTemplateList.js';

function memoryStorage(initial = {}) {
  const items = new Map(Object.entries(initial));
  return {
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: vi.fn((key, value) => items.set(key, String(value))),
    stored: () => JSON.parse(items.get(STORED_TEMPLATES_KEY) ?? '[]'),
  };
}

let alerts;
let services;
let clock;
beforeEach(() => {
  alerts = [];
  clock = 1700000000000;
  vi.spyOn(console, 'error').mockImplementation(() => {});
  services = {
    storage: memoryStorage(),
    now: () => clock++,
    alert: (text) => alerts.push(text),
    setSelectedTemplate: vi.fn(),
    refreshTemplates: vi.fn(async () => {}),
  };
});

const template = { name: 'Staff Card', front: { elements: [{ id: 'n', type: 'text', content: '{Name}' }] } };
const fileOf = (content, name = 'staff.json') => new File([content], name);

test('a template file is stored, the list rescanned and the template selected', async () => {
  expect(await importGenerationTemplate(fileOf(JSON.stringify(template)), services)).toBe(true);
  const [record] = services.storage.stored();
  expect(record).toEqual({ ...template, fileName: 'imported_1700000000000_staff.json' });
  expect(services.refreshTemplates).toHaveBeenCalledTimes(1);
  expect(services.setSelectedTemplate).toHaveBeenCalledWith('imported_1700000000000_staff.json');
  expect(alerts).toEqual(['Template "Staff Card" loaded successfully! ✅']);
});

test('without a name the template takes the file name less its last extension', async () => {
  await importGenerationTemplate(fileOf(JSON.stringify({ back: { elements: [] } }), 'id.card.plixdesign'), services);
  expect(services.storage.stored()[0].name).toBe('id.card');
  expect(alerts).toEqual(['Template "id.card" loaded successfully! ✅']);
});

test('importing the same file twice stores two entries and selects the second', async () => {
  await importGenerationTemplate(fileOf(JSON.stringify(template)), services);
  await importGenerationTemplate(fileOf(JSON.stringify(template)), services);
  const names = services.storage.stored().map((t) => t.fileName);
  expect(names).toEqual(['imported_1700000000000_staff.json', 'imported_1700000000001_staff.json']);
  expect(services.setSelectedTemplate).toHaveBeenLastCalledWith('imported_1700000000001_staff.json');
});

test.each([
  ['not JSON', '{ "front": ', /^Failed to import template: .+/],
  ['neither front nor back', JSON.stringify({ name: 'x', elements: [] }), /^Failed to import template: Invalid template format$/],
  ['a list', '[1,2]', /^Failed to import template: Invalid template format$/],
])('a file that is %s: the alert, nothing stored or selected', async (_, text, message) => {
  expect(await importGenerationTemplate(fileOf(text), services)).toBe(false);
  expect(alerts).toHaveLength(1);
  expect(alerts[0]).toMatch(message);
  expect(services.storage.setItem).not.toHaveBeenCalled();
  expect(services.setSelectedTemplate).not.toHaveBeenCalled();
});

test('storage full: the alert, and the selection stays as it was', async () => {
  services.storage.setItem.mockImplementation(() => {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  });
  expect(await importGenerationTemplate(fileOf(JSON.stringify(template)), services)).toBe(false);
  expect(alerts).toEqual(['Failed to import template: The quota has been exceeded.']);
  expect(console.error).toHaveBeenCalledWith('Auto-saving imported template failed', expect.any(DOMException));
  expect(services.setSelectedTemplate).not.toHaveBeenCalled();
});

test('a stored list that cannot be read is left untouched', async () => {
  services.storage = memoryStorage({ [STORED_TEMPLATES_KEY]: '{broken' });
  expect(await importGenerationTemplate(fileOf(JSON.stringify(template)), services)).toBe(false);
  expect(services.storage.setItem).not.toHaveBeenCalled();
  expect(services.storage.getItem(STORED_TEMPLATES_KEY)).toBe('{broken');
  expect(alerts[0]).toMatch(/^Failed to import template: /);
  expect(services.setSelectedTemplate).not.toHaveBeenCalled();
});

test('no file chosen: nothing happens', async () => {
  expect(await importGenerationTemplate(undefined, services)).toBe(false);
  expect(alerts).toEqual([]);
});
