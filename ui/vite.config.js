import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// tracking.js must load as classic scripts before the application module (it publishes the
// global `tracking`), so its two files are served and built as they are, straight from the
// installed package, under lib/tracking/.
const trackingScripts = {
  'lib/tracking/tracking-min.js': 'node_modules/tracking/build/tracking-min.js',
  'lib/tracking/face-min.js': 'node_modules/tracking/build/data/face-min.js',
};
const readPackageFile = (rel) => readFileSync(fileURLToPath(new URL(rel, import.meta.url)));

function copyTrackingScripts() {
  return {
    name: 'copy-tracking-scripts',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const source = trackingScripts[(req.url ?? '').split('?')[0].replace(/^\//, '')];
        if (!source) return next();
        res.setHeader('Content-Type', 'text/javascript; charset=utf-8');
        res.end(readPackageFile(source));
      });
    },
    generateBundle() {
      for (const [fileName, source] of Object.entries(trackingScripts)) {
        this.emitFile({ type: 'asset', fileName, source: readPackageFile(source) });
      }
    },
  };
}

// The built files land in dist/ beside host/, where the host's build embeds them.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  plugins: [react(), copyTrackingScripts()],
  build: {
    outDir: fileURLToPath(new URL('../dist', import.meta.url)),
    emptyOutDir: true,
    target: ['es2020', 'safari15'],
    chunkSizeWarningLimit: 4096,
    // The web view loads module preloads itself; the polyfill would only add to the first paint.
    modulePreload: { polyfill: false },
  },
});
