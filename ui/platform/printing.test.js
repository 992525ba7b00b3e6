// The desktop program's print of a job's frame: the frame made the job's page before it prints.
import { afterEach, expect, test } from 'vitest';
import { hostFramePrint, printFrameSize } from './printing.js';

const PX_PER_MM = 96 / 25.4;

afterEach(() => {
  delete window.__PLIX_HOST__;
  delete window.webkit;
  document.body.replaceChildren();
  document.title = '';
});

test.each([
  ['A4', 210, 297],
  ['4x6 across', 152.4, 101.6],
  ['4x6 upright', 101.6, 152.4],
  ['PVC', 54, 86],
  ['PVC with extra margins', 56, 88],
])('the %s frame is the page at true size, its height the whole pixels WebKit gives a page, never on the edge of one', (name, w, h) => {
  const { width, height } = printFrameSize(w, h);
  const exact = (width * h) / w;
  // At least the page's width, so the document prints no larger than its size, and at most
  // 0.5 % narrower in print than drawn.
  expect(width).toBeGreaterThanOrEqual(w * PX_PER_MM - 1e-6);
  expect(width).toBeLessThan(w * PX_PER_MM * 1.005 + 1);
  expect(height).toBe(Math.floor(exact));
  // A page height a rounding away from the next pixel would let the pages creep.
  expect(exact - height).toBeGreaterThanOrEqual(0.01);
  expect(exact - height).toBeLessThanOrEqual(0.99);
});

test('outside the host the library prints the frame itself', () => {
  expect(hostFramePrint({ pageWidth: 210, pageHeight: 297 }, 'T')).toBeUndefined();
});

test('in the host the frame is sized to the page, draws everything and carries the title only while it prints', async () => {
  window.__PLIX_HOST__ = { invoke: async () => null };
  document.title = 'PLIX CARDWRIGHT';
  const frame = document.createElement('iframe');
  frame.width = '1280px';
  frame.height = '800px';
  document.body.append(frame);
  frame.contentDocument.title = 'before';
  let seen;
  frame.contentWindow.print = () => {
    const printed = frame.contentDocument;
    seen = {
      frame: [frame.width, frame.height, frame.style.border],
      minWidth: printed.documentElement.style.minWidth,
      drawsAll: [...printed.head.querySelectorAll('style')].some((s) => /content-visibility: visible !important/.test(s.textContent)),
      titles: [document.title, printed.title],
    };
  };
  await hostFramePrint({ pageWidth: 210, pageHeight: 297 }, 'PLIX_ID_PRINT_FRONT_a4-grid')(frame);
  expect(seen).toEqual({
    frame: ['794px', '1122px', '0px'],
    minWidth: '794px',
    drawsAll: true,
    titles: ['PLIX_ID_PRINT_FRONT_a4-grid', 'PLIX_ID_PRINT_FRONT_a4-grid'],
  });
  expect([document.title, frame.contentDocument.title]).toEqual(['PLIX CARDWRIGHT', 'before']);
});

test('in the host the frame prints only once the host has taken the page\'s paper', async () => {
  window.__PLIX_HOST__ = { invoke: async () => null };
  let taken;
  const named = [];
  window.webkit = {
    messageHandlers: {
      plixPrintPage: { postMessage: (page) => { named.push(page); return new Promise((resolve) => { taken = resolve; }); } },
    },
  };
  const frame = document.createElement('iframe');
  document.body.append(frame);
  let printed = 0;
  frame.contentWindow.print = () => { printed += 1; };
  const done = hostFramePrint({ pageWidth: 152.4, pageHeight: 101.6 }, 'PLIX_ID_PRINT_BACK_layout-4x6')(frame);
  await Promise.resolve();
  expect(named).toEqual([{ width: 152.4, height: 101.6 }]);
  expect(printed).toBe(0);
  taken(true);
  await done;
  expect(printed).toBe(1);
});
