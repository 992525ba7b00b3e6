import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { createCopiesSetter, parseCopies } from './copies.js';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

test.each([
  ['0', 1], ['-3', 1], ['', 1], ['abc', 1], ['1500', 999], ['999', 999], ['2.9', 2], ['12', 12], ['2.7', 2], [' 7 ', 7],
])('copies typed %j are %d', (text, copies) => {
  expect(parseCopies(text)).toBe(copies);
});

test('the shown value follows each keystroke; 3 then 5 within 800 ms applies 5 once, 800 ms after the 5', () => {
  const shown = [];
  const applied = [];
  const set = createCopiesSetter({ show: (n) => shown.push(n), apply: (n) => applied.push(n) });
  set('3');
  vi.advanceTimersByTime(500);
  set('5');
  expect(shown).toEqual([3, 5]);
  vi.advanceTimersByTime(799);
  expect(applied).toEqual([]);
  vi.advanceTimersByTime(1);
  expect(applied).toEqual([5]);
  vi.advanceTimersByTime(5000);
  expect(applied).toEqual([5]);
});

test('a pending application is dropped when the page is left', () => {
  const applied = [];
  const set = createCopiesSetter({ show: () => {}, apply: (n) => applied.push(n) });
  set('4');
  set.cancel();
  vi.advanceTimersByTime(2000);
  expect(applied).toEqual([]);
});
