// Shared set-up of the unit tests (jsdom).
import { configure } from '@testing-library/dom';
import { afterEach } from 'vitest';

// findBy… and waitFor wait for what they need far longer than their one-second default: on a
// machine busy with other work a page's first fake-platform round trip takes many seconds. Past
// this they fail and show the page as it was.
configure({ asyncUtilTimeout: 120000 });

afterEach(() => {
  localStorage.clear();
});
