// Shared set-up of the unit tests (jsdom).
import { configure } from '@testing-library/dom';
import { afterEach } from 'vitest';

// findBy… and waitFor wait longer than their one-second default: on a busy two-core machine a
// page's first fake-platform round trip can take that long.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  localStorage.clear();
});
