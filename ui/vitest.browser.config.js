import { defineConfig } from 'vitest/config';

// Browser tests: Node drives Debian's chromium through playwright-core against the built dist/.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['browsertest/**/*.test.js'],
    // Only stops a test that hangs; each test waits for what it needs.
    testTimeout: 600000,
    hookTimeout: 600000,
    fileParallelism: false,
    // expect.poll gives up after one second by default: a page on a busy machine may take longer
    // to show what the test waits for.
    expect: { poll: { timeout: 120000 } },
  },
});
