import { expect, test } from 'vitest';
import {
  createFolderFacts, isStoredEntryGone, markWrittenToFolders, noteFileOnDisk, pruneStoredTemplates, readStoredTemplates,
} from './storedTemplateList.js';

function facts({ folderFound = true, complete = true, files = [] } = {}) {
  const result = createFolderFacts();
  result.folderFound = folderFound;
  result.complete = complete;
  for (const [fileName, name] of files) noteFileOnDisk(result, fileName, name);
  return result;
}
const written = markWrittenToFolders({ name: 'Staff Card', fileName: 'browser_Staff Card_1.plixdesign' }, 'Staff_Card.json');

test.each([
  ['written, file gone, folders listed', written, facts(), true],
  ['never written (imported, failed save)', { name: 'Staff Card', fileName: 'imported_1_a.json' }, facts(), false],
  ['its file is still there (any letter case)', written, facts({ files: [['STAFF_CARD.JSON', 'Renamed']] }), false],
  ['a file of its name key is there', written, facts({ files: [['other.json', 'staff-card']] }), false],
  ['no template folder exists', written, facts({ folderFound: false }), false],
  ['a folder could not be listed', written, facts({ complete: false }), false],
  ['its written name is not a plain name', markWrittenToFolders({ name: 'X' }, '../X.json'), facts(), false],
  ['an entry that is not an object', null, facts(), false],
])('%s → pruned: %s', (_case, entry, folderFacts, gone) => {
  expect(isStoredEntryGone(entry, folderFacts)).toBe(gone);
});

test('prune writes back only its own removals to the list as it stands now', () => {
  const storage = new Map();
  const fake = { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => storage.set(k, v) };
  const seen = [written, { name: 'Imported' }];
  const replaced = { ...written, timestamp: 2 }; // saved again while the scan ran
  fake.setItem('plix_browser_saved_templates', JSON.stringify([replaced, { name: 'Imported' }, { name: 'New' }]));
  expect(pruneStoredTemplates(seen, facts(), fake)).toEqual([{ name: 'Imported' }]);
  expect(JSON.parse(fake.getItem('plix_browser_saved_templates'))).toEqual([replaced, { name: 'Imported' }, { name: 'New' }]);

  fake.setItem('plix_browser_saved_templates', JSON.stringify([{ name: 'New' }, written, { name: 'Imported' }]));
  pruneStoredTemplates(seen, facts(), fake);
  expect(JSON.parse(fake.getItem('plix_browser_saved_templates'))).toEqual([{ name: 'New' }, { name: 'Imported' }]);
});

test.each([
  ['an object', '{"name":"Staff Card"}'],
  ['null', 'null'],
  ['a text', '"Staff Card"'],
  ['no JSON at all', 'Staff Card'],
])('a stored list that is %s throws', (_case, text) => {
  const storage = { getItem: () => text };
  expect(() => readStoredTemplates(storage)).toThrow();
});
