import { afterEach, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import UpdateDialog from './UpdateDialog.jsx';
import { AUTO_INSTALL_FAILED_MESSAGE } from './updateCheck.js';

afterEach(cleanup);

function show(state) {
  const calls = { onInstall: vi.fn(), onDownload: vi.fn(), onLater: vi.fn() };
  render(<UpdateDialog updateInfo={{ latestVersion: '1.1.0', releaseNotes: 'Faster printing' }} version="1.0.6" {...state} {...calls} />);
  return calls;
}

test('offered: the offer, the notes and the enabled main button; "Later" closes', () => {
  const calls = show({ updateProgress: null, updateDone: false, updateError: null });
  expect(screen.getByRole('dialog').textContent).toContain('A new version of PLIX CARDWRIGHT (v1.1.0) is ready. You are currently on v1.0.6.');
  expect(screen.getByText('Faster printing')).toBeTruthy();
  fireEvent.click(screen.getByText('⚡ Auto-Download & Install Now'));
  fireEvent.click(screen.getByText('Later'));
  expect(calls.onInstall).toHaveBeenCalledOnce();
  expect(calls.onLater).toHaveBeenCalledOnce();
});

test('installing: the main button is disabled and the bar shows the percentage; "Later" still works', () => {
  const calls = show({ updateProgress: 45, updateDone: false, updateError: null });
  const main = screen.getByText('Downloading & Installing (45%)...');
  expect(main.disabled).toBe(true);
  expect(screen.getByText('Downloading Update...')).toBeTruthy();
  expect(screen.getByRole('progressbar').style.width).toBe('45%');
  fireEvent.click(screen.getByText('Later'));
  expect(calls.onLater).toHaveBeenCalledOnce();
});

test('failed: the message, the browser download and the retry', () => {
  const calls = show({ updateProgress: null, updateDone: false, updateError: AUTO_INSTALL_FAILED_MESSAGE });
  expect(screen.getByText(`⚠️ ${AUTO_INSTALL_FAILED_MESSAGE}`)).toBeTruthy();
  fireEvent.click(screen.getByText('🌐 Download Directly from Browser (.exe)'));
  fireEvent.click(screen.getByText('🔄 Retry Auto-Install'));
  expect(calls.onDownload).toHaveBeenCalledOnce();
  expect(calls.onInstall).toHaveBeenCalledOnce();
});
