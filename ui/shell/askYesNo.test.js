import { afterEach, expect, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import { askYesNo } from './askYesNo.js';

afterEach(() => {
  resetPlatform();
  vi.restoreAllMocks();
});

test.each([
  [true, true],
  [false, false],
])('the native box answers %s → %s', async (answer, expected) => {
  const platform = installFakePlatform({ dialogAnswers: [answer] });
  await expect(askYesNo('Are you sure you want to clear all imported records?')).resolves.toBe(expected);
  expect(platform.questions).toHaveLength(1);
  expect(platform.questions[0].message).toBe('Are you sure you want to clear all imported records?');
});

test('in a plain browser the browser question box answers', async () => {
  const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
  await expect(askYesNo('Delete?')).resolves.toBe(true);
  expect(confirm).toHaveBeenCalledWith('Delete?');
});
