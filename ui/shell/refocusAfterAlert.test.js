import { afterEach, expect, test, vi } from 'vitest';
import { refocusAfterAlert } from './refocusAfterAlert.js';

afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = '';
});

test('the alert shows the text and, 50 ms later, takes the focus from the focused field', () => {
  vi.useFakeTimers();
  const shown = vi.fn();
  window.alert = shown;
  window.focus = vi.fn();
  const restore = refocusAfterAlert(window);
  const field = document.createElement('input');
  document.body.append(field);
  field.focus();

  window.alert('Save failed: disk full');
  expect(shown).toHaveBeenCalledWith('Save failed: disk full');
  vi.advanceTimersByTime(49);
  expect(document.activeElement).toBe(field);
  vi.advanceTimersByTime(1);
  expect(document.activeElement).not.toBe(field);
  expect(window.focus).toHaveBeenCalledTimes(1);

  restore();
  expect(window.alert).toBe(shown);
});

test('restoring does not undo a later wrapper put in place by someone else', () => {
  const original = vi.fn();
  window.alert = original;
  const restore = refocusAfterAlert(window);
  const later = vi.fn();
  window.alert = later;
  restore();
  expect(window.alert).toBe(later);
});
