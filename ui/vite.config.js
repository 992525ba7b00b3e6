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
    // No preload map of every page's modules in the start script: it grows with each page and
    // would hold up the first paint. A page's modules load as the page's own chunk imports them
    // (from memory, and ahead of time while the program is idle).
    modulePreload: false,
  },
});
