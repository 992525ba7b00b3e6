import { renderHook, waitFor } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import { usePrintRecords } from './usePrintRecords.js';

const design = { front: { elements: [{ id: 'face', type: 'photo' }] }, back: { elements: [] } };
const photo = 'data:image/png;base64,AAAA';

test('once prepared the list stays put: the page\'s own lookup does not start the preparation again on every render', async () => {
  const records = [{ plix_id: 'a', photo }, { plix_id: 'b' }];
  const { result } = renderHook(() => usePrintRecords({ records, design, copies: 1 }));
  await waitFor(() => expect(result.current).toHaveLength(2));
  expect(result.current[0].photoData).toEqual({ face: photo, main: photo });
  const settled = result.current;
  await new Promise((resolve) => setTimeout(resolve, 50));
  expect(result.current).toBe(settled);
});

test('a change of copies alone reuses the photos; new records are looked up, and only the newest run is kept', async () => {
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  const find = vi.fn(async (record) => (record.plix_id === 'slow' ? gate.then(() => 'old') : `photo of ${record.plix_id}`));
  const first = [{ plix_id: 'a' }];
  const { result, rerender } = renderHook((props) => usePrintRecords({ design, findRecordPhoto: find, ...props }), {
    initialProps: { records: first, copies: 1 },
  });
  await waitFor(() => expect(result.current).toHaveLength(1));
  const calls = find.mock.calls.length;
  rerender({ records: first, copies: 3 });
  expect(result.current.map((r) => r.copyIndex)).toEqual([0, 1, 2]);
  await new Promise((resolve) => setTimeout(resolve, 20));
  expect(find.mock.calls.length).toBe(calls);

  const slow = [{ plix_id: 'slow' }];
  rerender({ records: slow, copies: 1 });
  const fresh = [{ plix_id: 'b' }, { plix_id: 'c' }];
  rerender({ records: fresh, copies: 1 });
  await waitFor(() => expect(result.current.map((r) => r.plix_id)).toEqual(['b', 'c']));
  release();
  await new Promise((resolve) => setTimeout(resolve, 20));
  expect(result.current.map((r) => r.plix_id)).toEqual(['b', 'c']);
  expect(find.mock.calls.length).toBeGreaterThan(calls);
});
