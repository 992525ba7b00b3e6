import { afterEach, expect, test, vi } from 'vitest';
import { createPhotoWorkerPool, photoWorkerCount } from './photoWorkerPool.js';

// A worker that answers each message on the next turn with `answer(message)`.
function fakeWorkers(answer) {
  const made = [];
  let busy = 0;
  let mostBusy = 0;
  const spawn = () => {
    const worker = {
      terminated: false,
      postMessage(message) {
        busy += 1;
        mostBusy = Math.max(mostBusy, busy);
        setTimeout(() => {
          busy -= 1;
          worker.onmessage({ data: { id: message.id, ...answer(message) } });
        }, 1);
      },
      terminate() {
        worker.terminated = true;
      },
    };
    made.push(worker);
    return worker;
  };
  return { spawn, made, mostBusy: () => mostBusy };
}

afterEach(() => vi.unstubAllGlobals());

test.each([[1, 1], [2, 2], [3, 3], [4, 3], [16, 3], [0, 3]])('%s cores give %i workers', (cores, count) => {
  expect(photoWorkerCount(cores)).toBe(count);
});

test('photos are spread over at most `size` workers, each busy with one at a time', async () => {
  vi.stubGlobal('Worker', function Worker() {});
  const workers = fakeWorkers(({ file }) => ({ result: { jpeg: `jpeg of ${file}` } }));
  const pool = createPhotoWorkerPool({ size: 3, spawn: workers.spawn });
  const results = await Promise.all(Array.from({ length: 10 }, (_, i) => pool.crop(`p${i}`)));
  expect(results.map((r) => r.jpeg)).toEqual(Array.from({ length: 10 }, (_, i) => `jpeg of p${i}`));
  expect(workers.made).toHaveLength(3);
  expect(workers.mostBusy()).toBe(3);
  pool.close();
  expect(workers.made.every((w) => w.terminated)).toBe(true);
});

test('a small picture given as bytes is handed over to the worker, not copied', async () => {
  vi.stubGlobal('Worker', function Worker() {});
  const handed = [];
  const workers = fakeWorkers(() => ({ result: { face: null } }));
  const pool = createPhotoWorkerPool({
    size: 1,
    spawn: () => {
      const worker = workers.spawn();
      const post = worker.postMessage;
      worker.postMessage = (message, transfer) => {
        handed.push(transfer ?? []);
        post(message);
      };
      return worker;
    },
  });
  const small = new Uint8Array([0xff, 0xd8, 1, 2]);
  const blob = new Blob(['a file']);
  await pool.faces(small);
  await pool.faces(blob);
  expect(handed).toEqual([[small.buffer], []]);
  pool.close();
});

test('a batch of hundreds is done by the same workers, none ended or started on the way', async () => {
  vi.stubGlobal('Worker', function Worker() {});
  const workers = fakeWorkers(({ file }) => ({ result: { face: file } }));
  const pool = createPhotoWorkerPool({ size: 2, spawn: workers.spawn });
  const results = await Promise.all(Array.from({ length: 300 }, (_, i) => pool.faces(`p${i}`)));
  expect(results.map((r) => r.face)).toEqual(Array.from({ length: 300 }, (_, i) => `p${i}`));
  expect(workers.made).toHaveLength(2);
  expect(workers.made.filter((w) => w.terminated)).toHaveLength(0);
  expect(pool.workerCount).toBe(2);
  pool.close();
});

test('a photo a worker cannot read rejects alone; the others finish', async () => {
  vi.stubGlobal('Worker', function Worker() {});
  const workers = fakeWorkers(({ file }) => (file === 'bad' ? { error: 'not a picture' } : { result: { ok: file } }));
  const pool = createPhotoWorkerPool({ size: 2, spawn: workers.spawn });
  const outcomes = await Promise.allSettled(['a', 'bad', 'b'].map((f) => pool.crop(f)));
  expect(outcomes.map((o) => o.status)).toEqual(['fulfilled', 'rejected', 'fulfilled']);
  expect(outcomes[1].reason.message).toBe('not a picture');
  pool.close();
});

test('workers that cannot draw hand every photo to the page, the refused one included', async () => {
  vi.stubGlobal('Worker', function Worker() {});
  const workers = fakeWorkers(() => ({ error: 'no-offscreen-canvas' }));
  const onPage = [];
  const pool = createPhotoWorkerPool({
    size: 4,
    spawn: workers.spawn,
    processOnPage: async (job) => {
      onPage.push(job.file);
      return { page: job.file };
    },
  });
  const results = await Promise.all(['a', 'b', 'c'].map((f) => pool.crop(f)));
  expect(results).toEqual([{ page: 'a' }, { page: 'b' }, { page: 'c' }]);
  expect(onPage.sort()).toEqual(['a', 'b', 'c']);
  pool.close();
});

test('without workers at all the page does the work', async () => {
  vi.stubGlobal('Worker', undefined);
  const spawn = vi.fn();
  const pool = createPhotoWorkerPool({ spawn, processOnPage: async (job) => ({ kind: job.kind }) });
  await expect(pool.thumbnail('x')).resolves.toEqual({ kind: 'thumbnail' });
  expect(spawn).not.toHaveBeenCalled();
});
