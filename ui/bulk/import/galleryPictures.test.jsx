// The gallery's pictures over visits of the import page, and the drawing of a large gallery.
// The photo workers are replaced by an instant stand-in: what is tested is which object URLs
// the page gives back and when, and how many cards it draws.
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import ImportCenter from './ImportCenter.jsx';
import { GALLERY_PAGE_SIZE } from './PhotoView.jsx';

vi.mock('./photoWorkerPool.js', () => {
  const pool = {
    size: 2,
    // As a photo worker answers: the JPEG as its bytes, the thumbnail as a Blob.
    crop: async () => ({ jpeg: new Uint8Array([0xff, 0xd8, 0xff, 0xd9]).buffer, thumbnail: new Blob(['thumbnail']), face: null }),
    thumbnail: async () => ({ thumbnail: new Blob(['thumbnail']) }),
  };
  return { photoWorkerCount: () => 2, photoWorkerPool: () => pool };
});

let live;
let made;
beforeEach(() => {
  live = new Set();
  made = 0;
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => {
    made += 1;
    live.add(`blob:picture-${made}`);
    return `blob:picture-${made}`;
  });
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => live.delete(url));
  for (const level of ['log', 'warn', 'error']) vi.spyOn(console, level).mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  resetPlatform();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function openPhotoView() {
  const onPhotosLoaded = vi.fn();
  const view = render(<ImportCenter onPhotosLoaded={onPhotosLoaded} />);
  fireEvent.click(screen.getByRole('tab', { name: /AI Photo Import/ }));
  return { ...view, onPhotosLoaded };
}

async function dropPhotos(container, onPhotosLoaded, names) {
  const calls = onPhotosLoaded.mock.calls.length;
  await waitFor(() => expect(container.querySelector('[data-zone="photos"] input')).toBeTruthy());
  const files = names.map((name) => new File(['x'], name, { type: 'image/jpeg' }));
  fireEvent.change(container.querySelector('[data-zone="photos"] input'), { target: { files } });
  await waitFor(() => expect(onPhotosLoaded).toHaveBeenCalledTimes(calls + 1));
  return onPhotosLoaded.mock.calls[calls][0];
}

const urlsOf = (photo) => [photo.preview, photo.thumbnail];

test('leaving the page gives back what only the page shows; the next visit gives back what the root held', async () => {
  // No file plug-in: the photo cannot be saved and is held in memory by its preview.
  const first = openPhotoView();
  const [kept] = await dropPhotos(first.container, first.onPhotosLoaded, ['Asha.jpg']);
  expect(kept.savedPath).toBeNull();
  expect(urlsOf(kept).every((url) => live.has(url))).toBe(true);
  expect(URL.createObjectURL).toHaveBeenCalledWith(expect.objectContaining({ type: 'image/jpeg', size: 4 }));

  first.unmount();
  // The root still holds the photo: its preview stays, the gallery's pictures go.
  expect([live.has(kept.preview), live.has(kept.thumbnail)]).toEqual([true, false]);

  const second = openPhotoView();
  const [fresh] = await dropPhotos(second.container, second.onPhotosLoaded, ['Ravi.jpg']);
  // The root's list is now the new gallery alone: the earlier preview is given back.
  expect(second.onPhotosLoaded.mock.calls[0][0]).toEqual([fresh]);
  expect(live.has(kept.preview)).toBe(false);
  expect(urlsOf(fresh).every((url) => live.has(url))).toBe(true);
});

test('photos written to disk keep no full picture, and "Clear Gallery" gives back their thumbnails', async () => {
  const fake = installFakePlatform({ dialogAnswers: [true] });
  const { container, onPhotosLoaded } = openPhotoView();
  const photos = await dropPhotos(container, onPhotosLoaded, ['Asha.jpg', 'Ravi.jpg']);
  expect(photos.map((p) => p.preview)).toEqual([null, null]);
  expect(Array.from(fake.files.read(photos[0].savedPath))).toEqual([0xff, 0xd8, 0xff, 0xd9]);
  // The two thumbnails, nothing of the dropped files.
  expect(live.size).toBe(2);

  fireEvent.click(screen.getByRole('button', { name: /Clear Gallery/ }));
  await waitFor(() => expect(onPhotosLoaded).toHaveBeenLastCalledWith([]));
  expect(live.size).toBe(0);
});

test('the dropped file gets an address only while the crop dialog shows it', async () => {
  installFakePlatform();
  const { container, onPhotosLoaded } = openPhotoView();
  const [photo] = await dropPhotos(container, onPhotosLoaded, ['Asha.jpg']);
  expect(photo.original).toBeInstanceOf(File);
  expect(URL.createObjectURL).not.toHaveBeenCalledWith(photo.original);

  fireEvent.click(await screen.findByRole('button', { name: /Adjust/ }));
  const dialog = await screen.findByRole('dialog', { name: 'Adjust & Crop Photo' });
  const address = URL.createObjectURL.mock.results.at(-1).value;
  expect(URL.createObjectURL).toHaveBeenLastCalledWith(photo.original);
  await waitFor(() => expect(dialog.querySelector('.import-crop-frame img').getAttribute('src')).toBe(address));

  fireEvent.click(screen.getByRole('button', { name: 'Close' }));
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  expect(live.has(address)).toBe(false);
});

test('a large gallery draws a page of cards, and a page more as its end comes into reach', async () => {
  let reach = null;
  vi.stubGlobal('IntersectionObserver', class {
    constructor(callback) { this.callback = callback; }

    observe() { reach = () => this.callback([{ isIntersecting: true }]); }

    disconnect() {}
  });
  installFakePlatform();
  const { container, onPhotosLoaded } = openPhotoView();
  const total = 2 * GALLERY_PAGE_SIZE + 10;
  await dropPhotos(container, onPhotosLoaded, Array.from({ length: total }, (_, i) => `P${i}.jpg`));

  const cards = () => container.querySelectorAll('.import-photo-card').length;
  await waitFor(() => expect(cards()).toBe(GALLERY_PAGE_SIZE));
  expect(screen.getByText(String(total))).toBeTruthy();
  act(() => reach());
  expect(cards()).toBe(2 * GALLERY_PAGE_SIZE);
  act(() => reach());
  expect(cards()).toBe(total);
  // Every photo is drawn: nothing more to watch for.
  expect(container.querySelector('.import-gallery-more')).toBeNull();
});

// The grid laid out in four columns of cards 380 px high (rows 400 px apart with the gap),
// its top `scrolled` px above the window's top; jsdom lays nothing out on its own.
function layOutGallery() {
  const layout = { scrolled: 0 };
  const computed = window.getComputedStyle;
  vi.spyOn(window, 'getComputedStyle').mockImplementation((element, ...rest) => {
    const style = computed(element, ...rest);
    if (!element.classList?.contains('import-gallery')) return style;
    return new Proxy(style, { get: (target, key) => (key === 'gridTemplateColumns' ? '200px 200px 200px 200px' : target[key]) });
  });
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function rect() {
    if (this.classList.contains('import-gallery')) return { top: -layout.scrolled, height: 0, width: 880 };
    if (this.classList.contains('import-photo-card')) return { top: 0, height: 380, width: 200 };
    return { top: 0, height: 0, width: 0 };
  });
  return layout;
}

test('a scrolled gallery keeps only the rows near the window in the page, the rest as empty space', async () => {
  vi.stubGlobal('IntersectionObserver', class {
    observe() {}

    disconnect() {}
  });
  vi.stubGlobal('innerHeight', 800);
  installFakePlatform();
  const layout = layOutGallery();
  const { container, onPhotosLoaded } = openPhotoView();
  await dropPhotos(container, onPhotosLoaded, Array.from({ length: GALLERY_PAGE_SIZE }, (_, i) => `P${i}.jpg`));

  const grid = () => container.querySelector('.import-gallery');
  const shown = () => [...container.querySelectorAll('.import-photo-card')].map((card) => card.dataset.photoName);
  const names = (from, to) => Array.from({ length: to - from }, (_, i) => `P${from + i}.jpg`);
  // 15 rows of four. At the top: the two rows the window shows and two more below it (rows 0-3).
  await waitFor(() => expect(shown()).toEqual(names(0, 16)));
  expect(grid().style.paddingTop).toBe('0px');
  expect(grid().style.paddingBottom).toBe(`${11 * 400}px`);
  // Scrolled to row 6 (2,400 px): rows 6 and 7 in the window, rows 4 to 9 drawn, rows 0-3 and
  // 10-14 kept as their height.
  layout.scrolled = 2400;
  act(() => {
    window.dispatchEvent(new Event('scroll'));
  });
  await waitFor(() => expect(shown()).toEqual(names(16, 40)));
  expect(grid().style.paddingTop).toBe(`${4 * 400}px`);
  expect(grid().style.paddingBottom).toBe(`${5 * 400}px`);
  // The gallery's texts and badges stay on every card drawn.
  const card = container.querySelector('[data-photo-name="P16.jpg"]');
  expect(card.textContent).toContain('FILENAME');
  expect(card.textContent).toContain('CENTERED');
  // At the end: the last rows, no empty space below.
  layout.scrolled = 14 * 400;
  act(() => {
    window.dispatchEvent(new Event('scroll'));
  });
  await waitFor(() => expect(shown()).toEqual(names(48, 60)));
  expect(grid().style.paddingTop).toBe(`${12 * 400}px`);
  expect(grid().style.paddingBottom).toBe('0px');
});
