import { describe, expect, it } from 'vitest';
import { createGenerationLog, LOG_CHUNK_LINES } from './generationLog.js';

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
