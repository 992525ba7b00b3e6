import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

// The built files land in dist/ beside host/, where the host's build embeds them.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  plugins: [react()],
  build: {
    outDir: fileURLToPath(new URL('../dist', import.meta.url)),
    emptyOutDir: true,
    target: ['es2020', 'safari15'],
    chunkSizeWarningLimit: 4096,
    // The web view loads module preloads itself; the polyfill would only add to the first paint.
    modulePreload: { polyfill: false },
  },
});
