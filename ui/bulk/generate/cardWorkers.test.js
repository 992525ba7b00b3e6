import {
  afterEach, beforeEach, expect, test, vi,
} from 'vitest';
import { createCardWorkers } from './cardWorkers.js';

/** Workers that keep what they are sent; the test answers for them. */
let started;
class FakeWorker {
  constructor() {
    this.sent = [];
    started.push(this);
  }

  postMessage(message, transfer) {
    this.sent.push({ message, transfer });
  }

  answer(k, reply) {
    this.onmessage({ data: { id: this.sent[k].message.id, ...reply } });
  }

  terminate() {}
}

class FakeImageData {
  constructor(data, width, height) {
    Object.assign(this, { data, width, height });
  }
}

/** A canvas of the page: its pixels as given, the pixels put into it kept. */
function fakeCanvas(width = 2, height = 1) {
  const canvas = {
    width,
    height,
    put: null,
    getContext: () => ({
      getImageData: () => ({ data: new Uint8ClampedArray(width * height * 4).fill(9) }),
      putImageData: (image) => { canvas.put = image; },
    }),
    toBlob: (done) => done(new Blob(['page png'])),
  };
  return canvas;
}
const fakeDocument = { createElement: () => fakeCanvas(0, 0) };
const flush = () => new Promise((resolve) => { setTimeout(resolve, 0); });

beforeEach(() => {
  started = [];
  vi.stubGlobal('Worker', FakeWorker);
  vi.stubGlobal('OffscreenCanvas', class {});
  vi.stubGlobal('ImageData', FakeImageData);
});
afterEach(() => vi.unstubAllGlobals());

test('a card goes to the least busy worker as its pixels, handed over, and comes back as its PNG', async () => {
  const workers = createCardWorkers({ workers: 2 });
  const first = workers.encode(fakeCanvas());
  const second = workers.encode(fakeCanvas());
  const third = workers.encode(fakeCanvas());
  expect(started).toHaveLength(2);
  expect(started.map((w) => w.sent.length)).toEqual([2, 1]);
  const { message, transfer } = started[1].sent[0];
  expect(message).toMatchObject({ kind: 'encode', width: 2, height: 1 });
  expect(transfer).toEqual([message.pixels]);
  expect(new Uint8Array(message.pixels)).toEqual(new Uint8Array(8).fill(9));
  started[1].answer(0, { png: 'second' });
  started[0].answer(0, { png: 'first' });
  started[0].answer(1, { png: 'third' });
  await expect(Promise.all([first, second, third])).resolves.toEqual(['first', 'second', 'third']);
  workers.dispose();
});

test('a photo that cannot be decoded fails alone; the workers go on fitting the next', async () => {
  const workers = createCardWorkers({ workers: 1 });
  const bad = workers.fitPhoto(new Uint8Array([1, 2]), 'image/jpeg', 2, 1, fakeDocument);
  started[0].answer(0, { error: 'The source image could not be decoded.' });
  await expect(bad).rejects.toThrow('could not be decoded');

  const bytes = new Uint8Array([255, 216, 255]);
  const good = workers.fitPhoto(bytes, 'image/jpeg', 2, 1, fakeDocument);
  const { message, transfer } = started[0].sent[1];
  expect(message).toMatchObject({ kind: 'fit', type: 'image/jpeg', width: 2, height: 1 });
  expect(transfer).toEqual([bytes.buffer]);
  started[0].answer(1, { width: 2, height: 1, pixels: new Uint8Array(8).fill(5).buffer });
  const canvas = await good;
  expect([canvas.width, canvas.height]).toEqual([2, 1]);
  expect(Array.from(canvas.put.data)).toEqual(new Array(8).fill(5));
  workers.dispose();
});

test('when a worker stops, its waiting photo is left to the page and cards are encoded by the page', async () => {
  const workers = createCardWorkers({ workers: 1 });
  const photo = workers.fitPhoto(new Uint8Array([1]), 'image/jpeg', 2, 1, fakeDocument);
  const card = workers.encode(fakeCanvas());
  started[0].onerror(new Event('error'));
  await expect(photo).resolves.toBeNull();
  const png = await card;
  expect(await png.text()).toBe('page png');
  await flush();
  await expect(workers.fitPhoto(new Uint8Array([1]), 'image/jpeg', 2, 1, fakeDocument)).resolves.toBeNull();
  expect(started[0].sent).toHaveLength(2);
  workers.dispose();
});

test('a page without workers fits and encodes on the page', async () => {
  vi.stubGlobal('Worker', undefined);
  const workers = createCardWorkers();
  await expect(workers.fitPhoto(new Uint8Array([1]), 'image/jpeg', 2, 1, fakeDocument)).resolves.toBeNull();
  expect(await (await workers.encode(fakeCanvas())).text()).toBe('page png');
  expect(started).toHaveLength(0);
});
