// The log panel over a long run: a bounded number of lines in the page, the last line shown
// while the view follows the run, any line shown when scrolled to, and the user's scroll kept.
// jsdom lays nothing out: the view's heights are given as a browser would compute them.
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { createGenerationLog } from './generationLog.js';
import GenerationLogView from './GenerationLogView.jsx';
import { LOG_LINE_HEIGHT, LOG_VIEW_HEIGHT } from './visibleLogLines.js';

beforeEach(() => {
  const lines = (element) => Number(element.getAttribute?.('data-log-lines') ?? 0);
  vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockImplementation(function scrollHeight() { return lines(this) * LOG_LINE_HEIGHT; });
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function clientHeight() {
    return Math.min(LOG_VIEW_HEIGHT, lines(this) * LOG_LINE_HEIGHT);
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function logOf(count) {
  const log = createGenerationLog(() => new Date('2026-01-01T12:00:00Z'));
  for (let i = 0; i < count; i += 1) log.append(`line ${i}`, i % 7 === 0 ? 'error' : 'info');
  return log;
}

const drawn = (container) => [...container.querySelectorAll('[data-log-type]')];
const textOf = (container, index) => container.querySelector(`[data-log-line="${index}"]`)?.textContent;

test('a 10,000-line log keeps a few dozen lines in the page, follows the run and shows any line scrolled to', () => {
  const log = logOf(10000);
  const { container, rerender } = render(<GenerationLogView chunks={log.chunks} />);
  const view = container.querySelector('[data-generation-log]');
  expect(view.getAttribute('data-log-lines')).toBe('10000');
  expect(drawn(container).length).toBeLessThan(40);
  expect(textOf(container, 9999)).toBe('[5:30:00 pm] line 9999');

  // Scrolled up to line 5,000: that line and its neighbours, in their colours, and no others.
  view.scrollTop = 5000 * LOG_LINE_HEIGHT;
  fireEvent.scroll(view);
  expect(textOf(container, 5000)).toBe('[5:30:00 pm] line 5000');
  expect(textOf(container, 5005)).toBe('[5:30:00 pm] line 5005');
  expect(container.querySelector('[data-log-line="5005"]').getAttribute('data-log-type')).toBe('error');
  expect(textOf(container, 9999)).toBeUndefined();
  expect(drawn(container).length).toBeLessThan(40);

  // New lines while scrolled up leave the view where the user put it.
  act(() => { log.append('line 10000'); });
  rerender(<GenerationLogView chunks={log.chunks} />);
  expect(view.scrollTop).toBe(5000 * LOG_LINE_HEIGHT);
  expect(textOf(container, 5000)).toBe('[5:30:00 pm] line 5000');

  // Back at the bottom, it follows the run again.
  view.scrollTop = view.scrollHeight - view.clientHeight;
  fireEvent.scroll(view);
  log.append('line 10001', 'success');
  rerender(<GenerationLogView chunks={log.chunks} />);
  expect(textOf(container, 10001)).toBe('[5:30:00 pm] line 10001');
  expect(container.querySelector('[data-log-line="10001"]').getAttribute('data-log-type')).toBe('success');

  // Left scrolled up, then the next run: its log follows its own lines from the start.
  view.scrollTop = 100 * LOG_LINE_HEIGHT;
  fireEvent.scroll(view);
  log.clear();
  rerender(<GenerationLogView chunks={log.chunks} />);
  for (let i = 0; i < 500; i += 1) log.append(`next ${i}`);
  rerender(<GenerationLogView chunks={log.chunks} />);
  expect(textOf(container, 499)).toBe('[5:30:00 pm] next 499');
});

test('a short log shows every line, and nothing before the first', () => {
  const { container } = render(<GenerationLogView chunks={logOf(3).chunks} />);
  expect(container.querySelector('h3').textContent).toBe('Generation Log');
  expect(drawn(container).map((line) => line.textContent)).toEqual(['[5:30:00 pm] line 0', '[5:30:00 pm] line 1', '[5:30:00 pm] line 2']);
  expect(render(<GenerationLogView chunks={[]} />).container.innerHTML).toBe('');
});
