import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Unit tests: pure logic and components in jsdom. Browser tests have their own config.
export default defineConfig({
  plugins: [react()],
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{js,jsx}'],
    exclude: ['node_modules/**', 'browsertest/**'],
    setupFiles: ['./test/setup.js'],
    // Only stops a test that hangs: no test is held to a time (benchmarks in bench/ measure
    // speed). A test waits for what it needs (findBy…, waitFor: test/setup.js); on a machine
    // busy with other work a component test that reads a real workbook takes many seconds.
    testTimeout: 300000,
    // Hooks too: a beforeAll that loads the lazily loaded pages took over ten seconds, the
    // default, on a machine busy with other work.
    hookTimeout: 300000,
    // expect.poll gives up after one second by default: a page on a busy machine may take longer
    // to show what the test waits for.
    expect: { poll: { timeout: 120000 } },
  },
});
