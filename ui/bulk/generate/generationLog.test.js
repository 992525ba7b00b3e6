import { describe, expect, it } from 'vitest';
import {
  createGenerationLog, LOG_CHUNK_LINES, logLineCount, logLinesBetween,
} from './generationLog.js';
import { visibleLogLines } from './visibleLogLines.js';

describe('generation log', () => {
  it('keeps full chunks unchanged while new lines arrive, so a view redraws only the last one', () => {
    const log = createGenerationLog(() => new Date('2026-01-01T18:45:00Z'));
    for (let i = 0; i < 2 * LOG_CHUNK_LINES + 50; i += 1) log.append(`line ${i}`);
    const [first, second] = log.chunks;
    log.append('one more', 'error');
    expect(log.chunks.map((chunk) => chunk.length)).toEqual([LOG_CHUNK_LINES, LOG_CHUNK_LINES, 51]);
    expect(log.chunks[0]).toBe(first);
    expect(log.chunks[1]).toBe(second);
    expect(log.entries().at(-1)).toEqual({ msg: 'one more', type: 'error', time: '12:15:00 am' });
    expect(log.entries()[0].type).toBe('info');
  });
});

describe('the lines a log view draws', () => {
  it.each([
    // scrollTop, total, from, to: the view shows parts of up to 13 lines (200 / 18), 10 more each side
    [0, 0, 0, 0],
    [0, 5, 0, 5],
    [0, 1000, 0, 23],
    [18 * 500, 1000, 490, 523],
    [18 * 500 + 17, 1000, 490, 523],
    [18 * 995, 1000, 985, 1000],
    [-40, 1000, 0, 23],
    [18 * 5000, 1000, 1000, 1000],
  ])('scrolled to %i over %i lines: %i to %i', (scrollTop, total, from, to) => {
    expect(visibleLogLines(scrollTop, total)).toEqual({ from, to });
  });

  it('reads lines across chunks by their position', () => {
    const log = createGenerationLog(() => new Date('2026-01-01T18:45:00Z'));
    for (let i = 0; i < LOG_CHUNK_LINES * 2 + 3; i += 1) log.append(`line ${i}`);
    expect(logLineCount(log.chunks)).toBe(LOG_CHUNK_LINES * 2 + 3);
    expect(logLineCount([])).toBe(0);
    const around = logLinesBetween(log.chunks, LOG_CHUNK_LINES - 1, LOG_CHUNK_LINES + 2).map((entry) => entry.msg);
    expect(around).toEqual([`line ${LOG_CHUNK_LINES - 1}`, `line ${LOG_CHUNK_LINES}`, `line ${LOG_CHUNK_LINES + 1}`]);
    expect(logLinesBetween(log.chunks, LOG_CHUNK_LINES * 2 + 1, LOG_CHUNK_LINES * 5).map((entry) => entry.msg))
      .toEqual([`line ${LOG_CHUNK_LINES * 2 + 1}`, `line ${LOG_CHUNK_LINES * 2 + 2}`]);
  });
});
