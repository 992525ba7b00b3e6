import {
  afterEach, beforeEach, describe, expect, it, vi,
} from 'vitest';
import { installFakePlatform, resetPlatform } from '../../platform/testing.js';
import { createDesignerStore } from '../state/designerStore.js';
import {
  captureGround, exportBusyLabel, exportCardPng, pngExportFileName, pngExportSavedMessage,
} from './pngExport.js';
import { forgetExportFolder } from './dialogFolder.js';

const NOW = 1767000000123;
const DOCS = '/home/user/Documents';
const PNG = 'data:image/png;base64,iVBORw0KGgo=';

let canvas;
beforeEach(() => {
  canvas = document.createElement('div');
  canvas.className = 'card-studio-canvas';
  canvas.style.transform = 'scale(2)';
  canvas.innerHTML = '<div class="grid" data-html2canvas-ignore="true"></div>';
  document.body.appendChild(canvas);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  canvas.remove();
  resetPlatform();
  forgetExportFolder();
  vi.restoreAllMocks();
});

// The page's services as a test sees them: each capture records the side shown,
// the selection, the canvas's zoom, whether the grid shows, and its settings.
function exporter(store, extra = {}) {
  const seen = { captures: [], alerts: [], downloads: [], waits: [] };
  const deps = {
    wait: async (ms) => { seen.waits.push(ms); },
    capture: async (node, settings) => {
      seen.captures.push({
        side: store.getState().currentSide,
        selected: store.getState().selectedIds,
        transform: node.style.transform,
        grid: node.querySelector('.grid').style.display,
        settings,
      });
      return PNG;
    },
    alert: (text) => seen.alerts.push(text),
    download: (fileName, url) => seen.downloads.push([fileName, url]),
    ...extra,
  };
  return { seen, run: (scale, side) => exportCardPng(store, scale, side, deps) };
}

const newStore = () => {
  const store = createDesignerStore({ now: () => NOW });
  store.setState({ pngExportOpen: true, selectedIds: ['name'] });
  return store;
};

describe('PNG export names', () => {
  it.each([
    ['front', 3, 'Card_FRONT_300DPI_5.png'],
    ['back', 4, 'Card_BACK_400DPI_5.png'],
    ['front', 2, 'Card_FRONT_200DPI_5.png'],
  ])('%s at scale %s is %s', (side, scale, name) => expect(pngExportFileName(side, scale, 5)).toBe(name));

  it('lists the saved paths and shows 100 times the scale while busy', () => {
    expect(pngExportSavedMessage(['/a.png', 'b.png'])).toBe('✨ High-Quality PNG Saved Successfully! ✅\n\nSaved Path:\n/a.png\nb.png');
    expect(exportBusyLabel(4)).toBe(' Exporting 400 DPI PNG...');
  });

  it.each([['#123456', '#123456'], [undefined, '#ffffff'], ['linear-gradient(90deg, #000000, #ffffff)', '#ffffff']])(
    'captures a side with bg %s on %s',
    (bg, ground) => expect(captureGround(bg)).toBe(ground),
  );
});

describe('exporting', () => {
  it('saves the shown side where picked, without selection, grid or zoom, and restores them', async () => {
    const platform = installFakePlatform({ dialogAnswers: ['/media/usb/card.png'] });
    platform.files.mkdir('/media/usb');
    const store = newStore();
    const { seen, run } = exporter(store);
    await run(3, 'current');
    expect(seen.captures).toEqual([{
      side: 'front', selected: [], transform: 'none', grid: 'none',
      settings: { scale: 3, backgroundColor: '#ffffff', allowTaint: true },
    }]);
    expect(platform.dialogs[0].options).toMatchObject({
      title: 'Save High-Res PNG (FRONT Side)', defaultPath: `${DOCS}/PLIX CARDWRIGHT/Exports/Card_FRONT_300DPI_${NOW}.png`,
      filters: [{ name: 'PNG Image', extensions: ['png'] }],
    });
    expect([...platform.files.read('/media/usb/card.png')]).toEqual([...atob('iVBORw0KGgo=')].map((c) => c.charCodeAt(0)));
    expect(seen.alerts).toEqual(['✨ High-Quality PNG Saved Successfully! ✅\n\nSaved Path:\n/media/usb/card.png']);
    expect(store.getState()).toMatchObject({ selectedIds: ['name'], pngExportOpen: false, pngExporting: false });
    expect([canvas.style.transform, canvas.querySelector('.grid').style.display]).toEqual(['scale(2)', '']);
    expect(seen.waits).toEqual([80]);
  });

  it('"Both Sides" from the back shows the front, then the back again; two dialogs, two paths', async () => {
    const platform = installFakePlatform({ dialogAnswers: [`${DOCS}/f.png`, `${DOCS}/b.png`] });
    const store = newStore();
    store.actions.switchSide('back');
    const { seen, run } = exporter(store);
    await run(4, 'both');
    expect(seen.captures.map((c) => c.side)).toEqual(['front', 'back']);
    expect(platform.dialogs.map((x) => x.options.title)).toEqual(['Save High-Res PNG (FRONT Side)', 'Save High-Res PNG (BACK Side)']);
    // The first dialog opens in "Exports" (made for it); the second where the first image went.
    expect(platform.dialogs.map((x) => x.options.defaultPath)).toEqual([
      `${DOCS}/PLIX CARDWRIGHT/Exports/Card_FRONT_400DPI_${NOW}.png`, `${DOCS}/Card_BACK_400DPI_${NOW}.png`]);
    expect(platform.files.exists(`${DOCS}/PLIX CARDWRIGHT/Exports`)).toBe(true);
    expect(seen.waits).toEqual([150, 80, 150, 80]);
    expect(seen.alerts[0]).toMatch(/Saved Path:\n.+\/f\.png\n.+\/b\.png$/);
    expect(store.getState().currentSide).toBe('back');
  });

  it('cancelling both dialogs shows nothing and keeps the dialog open', async () => {
    const platform = installFakePlatform({ dialogAnswers: [null, null] });
    const store = newStore();
    const { seen, run } = exporter(store);
    await run(3, 'both');
    expect(platform.dialogs).toHaveLength(2);
    expect(seen.alerts).toEqual([]);
    expect(store.getState()).toMatchObject({ pngExportOpen: true, pngExporting: false });
  });

  it.each([
    ['in a plain browser', () => {}],
    ['when the write is refused', () => {
      const platform = installFakePlatform({ dialogAnswers: ['/home/user/Documents/x.png'] });
      platform.setPluginOperation('plugin:fs|write_file', () => { throw new Error('disk full'); });
    }],
  ])('downloads the image %s and lists the bare file name', async (_, setUp) => {
    setUp();
    const store = newStore();
    const { seen, run } = exporter(store);
    await run(2, 'back');
    expect(seen.downloads).toEqual([[`Card_BACK_200DPI_${NOW}.png`, PNG]]);
    expect(seen.alerts).toEqual([pngExportSavedMessage([`Card_BACK_200DPI_${NOW}.png`])]);
  });

  it('a failed capture reports, keeps the dialog and restores the selection and zoom', async () => {
    installFakePlatform();
    const store = newStore();
    const { seen, run } = exporter(store, { capture: async () => { throw new Error('image could not load'); } });
    await run(3, 'front');
    expect(seen.alerts).toEqual(['Export PNG failed: image could not load']);
    expect(store.getState()).toMatchObject({ selectedIds: ['name'], pngExportOpen: true, pngExporting: false });
    expect(canvas.style.transform).toBe('scale(2)');
  });

  it('reports a missing card canvas', async () => {
    const store = newStore();
    const { seen, run } = exporter(store, { findCanvas: () => null });
    await run(3, 'current');
    expect(seen.alerts).toEqual(['Export PNG failed: Canvas element not found!']);
  });
});
