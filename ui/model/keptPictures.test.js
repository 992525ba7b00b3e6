import { expect, test } from 'vitest';
import { createKeptPictures } from './keptPictures.js';

test('the same key gives the kept answer without making it again; the least recently used leaves first', () => {
  const kept = createKeptPictures(2);
  let made = 0;
  const make = (name) => () => ({ name, n: (made += 1) });
  const a = kept.get('a', make('a'));
  expect(kept.get('a', make('a'))).toBe(a);
  const b = kept.get('b', make('b'));
  expect(kept.get('a', make('a'))).toBe(a); // a is now the most recently used
  kept.get('c', make('c')); // b leaves
  expect(made).toBe(3);
  expect(kept.get('a', make('a'))).toBe(a);
  expect(kept.get('b', make('b'))).not.toBe(b);
  expect(kept.size).toBe(2);
});

test('a forgotten answer is made again', () => {
  const kept = createKeptPictures(4);
  const first = kept.get('x', () => ({}));
  kept.forget('x');
  expect(kept.get('x', () => ({}))).not.toBe(first);
});
