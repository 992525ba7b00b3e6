import { expect, test } from 'vitest';
import { expandPrintRecords, photoElementsOf } from './expandPrintRecords.js';

const design = {
  front: { elements: [{ id: 'name', type: 'text' }, { id: 'face', type: 'photo' }] },
  back: { elements: [{ id: 'sign', type: 'photo' }] },
};

// A lookup that answers by the mapped column and counts its calls.
function lookup(columns = { face: 'Photo', sign: 'Signature' }) {
  const calls = [];
  const find = async (record, elementId) => {
    calls.push([record.plix_id, elementId ?? null]);
    await Promise.resolve();
    if (elementId === undefined) return record.Photo ? `main:${record.Photo}` : null;
    return record[columns[elementId]] ?? null;
  };
  return { find, calls };
}

test('three records with 2 copies: copies side by side, ids and positions, one lookup per record', async () => {
  const records = [
    { Name: 'A', plix_id: 'rec_s_0', Photo: 'a.jpg', Signature: 'sa.png' },
    { Name: 'B', plix_id: 'rec_s_1', Photo: 'b.jpg' },
    { Name: 'C', Photo: 'c.jpg' },
  ];
  const { find, calls } = lookup();
  const out = await expandPrintRecords(records, design, 2, find);
  expect(out.map((r) => [r.Name, r.copyIndex, r.recordIndex])).toEqual([
    ['A', 0, 0], ['A', 1, 0], ['B', 0, 1], ['B', 1, 1], ['C', 0, 2], ['C', 1, 2],
  ]);
  expect(out[4].plix_id).toBe('rec_fallback_2');
  // Front photo element, back photo element, then the main photo: each under its own key.
  expect(out[0].photoData).toEqual({ face: 'a.jpg', sign: 'sa.png', main: 'main:a.jpg' });
  expect(out[2].photoData).toEqual({ face: 'b.jpg', sign: null, main: 'main:b.jpg' });
  expect(out[0].photoData).toBe(out[1].photoData);
  expect(calls).toEqual([
    ['rec_s_0', 'face'], ['rec_s_0', 'sign'], ['rec_s_0', null],
    ['rec_s_1', 'face'], ['rec_s_1', 'sign'], ['rec_s_1', null],
    ['rec_fallback_2', 'face'], ['rec_fallback_2', 'sign'], ['rec_fallback_2', null],
  ]);
  expect(records[2].plix_id).toBeUndefined();
});

test('a folder record keeps its images, gets an empty photo map and no lookup', async () => {
  const folder = { plix_id: 'A12', recordIndex: 0, name: 'A12', cardFrontImg: 'data:image/png;base64,AA', cardBackImg: 'data:image/png;base64,BB' };
  const { find, calls } = lookup();
  const [only] = await expandPrintRecords([folder], design, 1, find);
  expect(only).toEqual({ ...folder, photoData: {}, copyIndex: 0 });
  expect(calls).toEqual([]);
});

test.each([
  ['0', 1], [0, 1], [-2, 1], [undefined, 1], [3, 3],
])('copies %j print each record %d time(s)', async (copies, times) => {
  const out = await expandPrintRecords([{ plix_id: 'x' }], design, copies, lookup().find);
  expect(out).toHaveLength(times);
});

test('a run overtaken by newer inputs is dropped', async () => {
  let stale = false;
  const { find } = lookup();
  const slow = async (record, id) => {
    stale = true; // the inputs change while the first lookup is busy
    return find(record, id);
  };
  await expect(expandPrintRecords([{ plix_id: 'x' }], design, 1, slow, () => stale)).resolves.toBeNull();
});

test('photo elements: front then back; the older form\'s top-level elements count as its front', () => {
  expect(photoElementsOf(design).map((e) => e.id)).toEqual(['face', 'sign']);
  const older = { elements: [{ id: 'p1', type: 'photo' }, { id: 't', type: 'text' }], back: { elements: [{ id: 'p2', type: 'photo' }] } };
  expect(photoElementsOf(older).map((e) => e.id)).toEqual(['p1', 'p2']);
  expect(photoElementsOf({ elements: [{ id: 'p1', type: 'photo' }], front: { elements: [] } })).toEqual([]);
  expect(photoElementsOf(null)).toEqual([]);
});
