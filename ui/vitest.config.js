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
    // Component tests that read real workbooks take seconds on a busy two-core machine.
    testTimeout: 20000,
  },
});
