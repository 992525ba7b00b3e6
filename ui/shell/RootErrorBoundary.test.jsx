import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { installFakePlatform, resetPlatform } from '../platform/testing.js';
import RootErrorBoundary from './RootErrorBoundary.jsx';
import { RESET_QUESTION, resetAndRestart } from './resetAndRestart.js';
import TabErrorBoundary from './TabErrorBoundary.jsx';

afterEach(() => {
  cleanup();
  resetPlatform();
  vi.restoreAllMocks();
});

function Thrower({ error }) {
  throw error;
}

test.each([
  [new Error('design is not iterable'), 'design is not iterable'],
  ['plain text thrown', 'plain text thrown'],
])('the root boundary replaces the window by the error panel (%s)', (error, shown) => {
  const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
  render(
    <RootErrorBoundary>
      <Thrower error={error} />
    </RootErrorBoundary>,
  );
  expect(screen.getByRole('heading', { name: 'Application Encountered an Error' })).toBeTruthy();
  expect(screen.getByText(shown)).toBeTruthy();
  expect(screen.getByRole('button', { name: 'Reset & Restart Application' })).toBeTruthy();
  expect(logged).toHaveBeenCalledWith('Root React Error:', error, expect.any(String));
});

test('the tab boundary shows the error and builds the page again on "Retry Loading"', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  let fail = true;
  function Page() {
    if (fail) throw new Error('records is undefined');
    return <p>page content</p>;
  }
  render(
    <TabErrorBoundary>
      <Page />
    </TabErrorBoundary>,
  );
  expect(screen.getByRole('heading', { name: 'Tab Load Error' })).toBeTruthy();
  expect(screen.getByText('records is undefined')).toBeTruthy();
  fail = false;
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Retry Loading' })));
  expect(screen.getByText('page content')).toBeTruthy();
});

function fakeWindow() {
  return { localStorage: { clear: vi.fn() }, location: { reload: vi.fn() } };
}

test('reset clears the whole local storage and reloads only after Yes', async () => {
  const platform = installFakePlatform({ dialogAnswers: [false, true] });
  const win = fakeWindow();

  await expect(resetAndRestart(win)).resolves.toBe(false);
  expect(win.localStorage.clear).not.toHaveBeenCalled();
  expect(win.location.reload).not.toHaveBeenCalled();

  await expect(resetAndRestart(win)).resolves.toBe(true);
  expect(win.localStorage.clear).toHaveBeenCalledTimes(1);
  expect(win.location.reload).toHaveBeenCalledTimes(1);
  expect(platform.questions.map((q) => q.message)).toEqual([RESET_QUESTION, RESET_QUESTION]);
});
