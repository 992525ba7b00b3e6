import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import firstFrameMarkup from './firstFrameMarkup.js';

// The interface font's Latin file is asked for while the start page is read, so that it is at hand
// for the first layout of the dashboard (interfaceFont.css says why that matters).
const INTERFACE_FONT_FILE = /^assets\/inter-latin-wght-normal-[\w-]+\.woff2$/;

function preloadInterfaceFont() {
  return {
    name: 'preload-interface-font',
    transformIndexHtml(html, { bundle }) {
      const file = Object.keys(bundle ?? {}).find((name) => INTERFACE_FONT_FILE.test(name));
      if (!file) return html;
      return [
        { tag: 'link', attrs: { rel: 'preload', as: 'font', type: 'font/woff2', href: `./${file}`, crossorigin: '' }, injectTo: 'head' },
      ];
    },
  };
}

// The built files land in dist/ beside host/, where the host's build embeds them. The start page
// carries the root's first frame as markup (firstFrameMarkup.js).
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  plugins: [react(), preloadInterfaceFont(), firstFrameMarkup()],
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
