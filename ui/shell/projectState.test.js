import { describe, expect, test, vi } from 'vitest';
import {
  createRefusedWriteNotice,
  projectStateKey,
  readProjectItem,
  readProjectState,
  refusedWriteMessage,
  writeProjectItem,
} from './projectState.js';

function memoryStorage(entries = {}, { refuse = () => false } = {}) {
  const map = new Map(Object.entries(entries));
  return {
    map,
    getItem: (key) => (map.has(key) ? map.get(key) : null),
    setItem(key, value) {
      if (refuse(key, value)) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      map.set(key, String(value));
    },
  };
}

describe('restore of the project state', () => {
  test('nothing stored gives every empty value', () => {
    expect(readProjectState(memoryStorage())).toEqual({
      records: [],
      design: null,
      photos: [],
      fieldMap: {},
      customFields: [],
      removedColumns: { template: '', columns: [] },
    });
  });

  test('each item is read by itself: a damaged one does not keep the others away', () => {
    const storage = memoryStorage({
      plix_default_imported_data: JSON.stringify([{ Name: 'Asha', plix_id: 'rec_class_0' }]),
      plix_default_saved_design: '{"name":"Badge", "front"',
      plix_default_imported_photos: JSON.stringify([{ id: 1, name: 'asha.jpg' }]),
      plix_default_field_map: 'not json',
      plix_default_custom_fields: JSON.stringify([{ id: 'custom_1', side: 'back' }]),
      plix_default_removed_columns: JSON.stringify({ template: 'vertical', columns: ['House'] }),
    });
    expect(readProjectState(storage)).toEqual({
      records: [{ Name: 'Asha', plix_id: 'rec_class_0' }],
      design: null,
      photos: [{ id: 1, name: 'asha.jpg' }],
      fieldMap: {},
      customFields: [{ id: 'custom_1', side: 'back' }],
      removedColumns: { template: 'vertical', columns: ['House'] },
    });
  });

  test.each([
    ['custom_fields', '{"a":1}', 'customFields', []],
    ['imported_data', 'null', 'records', []],
    ['imported_data', '{"Name":"Asha"}', 'records', []],
    ['imported_photos', '"text"', 'photos', []],
    ['field_map', '[1,2]', 'fieldMap', {}],
    ['field_map', 'null', 'fieldMap', {}],
    ['saved_design', '[]', 'design', null],
    ['saved_design', '42', 'design', null],
    ['removed_columns', '["House"]', 'removedColumns', { template: '', columns: [] }],
    ['removed_columns', '{"template":"vertical","columns":[7]}', 'removedColumns', { template: '', columns: [] }],
  ])('%s stored as %s restores as the empty value', (item, text, state, empty) => {
    expect(readProjectState(memoryStorage({ [projectStateKey(item)]: text }))[state]).toEqual(empty);
  });

  test('a storage that cannot be read counts as empty', () => {
    const storage = {
      getItem: () => {
        throw new DOMException('denied', 'SecurityError');
      },
    };
    expect(readProjectState(storage).records).toEqual([]);
  });
});

describe('writes', () => {
  test('an item is written as compact JSON under "plix_default_" and its name', () => {
    const storage = memoryStorage();
    expect(writeProjectItem(storage, 'field_map', { name: 'Full Name', 17: 'Class' })).toBe(true);
    expect(storage.map.get('plix_default_field_map')).toBe('{"17":"Class","name":"Full Name"}');
  });

  test('imported photos are stored without the window\'s object URLs, keeping name, match and path', () => {
    const storage = memoryStorage();
    const photo = {
      id: 7, name: 'Rahul.JPG', idMatched: 'Rahul', status: 'AI Detected', savedPath: '/d/Photos/Rahul.jpg',
      preview: null, thumbnail: 'blob:x/1', originalUrl: 'blob:x/2',
    };
    const legacy = { id: 8, name: 'Old.jpg', preview: 'data:image/jpeg;base64,AAAA', savedPath: null };
    expect(writeProjectItem(storage, 'imported_photos', [photo, legacy])).toBe(true);
    expect(readProjectItem(storage, 'imported_photos')).toEqual([
      { ...photo, thumbnail: null, originalUrl: null },
      legacy,
    ]);
  });

  test('a refused write reports false and keeps the older stored value whole', () => {
    const old = JSON.stringify([{ id: 1, preview: 'data:image/jpeg;base64,AAAA' }]);
    const storage = memoryStorage(
      { plix_default_imported_photos: old },
      { refuse: (_key, value) => value.length > 100 },
    );
    const many = Array.from({ length: 20 }, (_, i) => ({ id: i, preview: 'data:image/jpeg;base64,AAAA' }));
    expect(writeProjectItem(storage, 'imported_photos', many)).toBe(false);
    expect(storage.map.get('plix_default_imported_photos')).toBe(old);
  });
});

describe('telling the user about refused writes', () => {
  test('once per run, naming the items refused together', () => {
    const show = vi.fn();
    const deferred = [];
    const refused = createRefusedWriteNotice(show, (fn) => deferred.push(fn));
    refused('imported_photos');
    refused('imported_data');
    refused('imported_photos');
    expect(show).not.toHaveBeenCalled();
    deferred.shift()();
    expect(show).toHaveBeenCalledTimes(1);
    expect(show.mock.calls[0][0]).toBe(refusedWriteMessage(['imported_photos', 'imported_data']));
    expect(show.mock.calls[0][0]).toMatch(/imported photos and imported records/);
    expect(show.mock.calls[0][0]).toMatch(/"Photos" working folder/);
    refused('saved_design');
    expect(deferred).toHaveLength(0);
    expect(show).toHaveBeenCalledTimes(1);
  });
});
