// Writes the root's first frame into the built start page as markup: the dashboard with its
// sidebar and top bar exactly as the root renders them before anything is restored, so that the
// web view paints it as soon as the page and its style sheet are read, while the application's
// script is still loading. The script then takes the markup over (hydrateRoot in main.jsx); the
// same tree (shell/AppRoot.jsx) is rendered on both sides, so the two agree.
import { createServer } from 'vite';
import react from '@vitejs/plugin-react';
import { createElement } from 'react';
import { renderToString } from 'react-dom/server';
import { fileURLToPath } from 'node:url';

const EMPTY_ROOT = '<div id="root"></div>';

export default function firstFrameMarkup() {
  return {
    name: 'first-frame-markup',
    apply: 'build',
    async transformIndexHtml(html) {
      if (!html.includes(EMPTY_ROOT)) throw new Error(`first-frame markup: the start page holds no ${EMPTY_ROOT}`);
      // The page's modules as Node runs them (JSX compiled, style sheets left out); React itself
      // is Node's own copy, the one renderToString uses.
      const server = await createServer({
        configFile: false,
        root: fileURLToPath(new URL('.', import.meta.url)),
        logLevel: 'silent',
        plugins: [react()],
        appType: 'custom',
        server: { middlewareMode: true, hmr: false, ws: false, watch: null },
        optimizeDeps: { noDiscovery: true, include: [] },
      });
      try {
        const { default: AppRoot } = await server.ssrLoadModule('/shell/AppRoot.jsx');
        return html.replace(EMPTY_ROOT, `<div id="root">${renderToString(createElement(AppRoot))}</div>`);
      } finally {
        await server.close();
      }
    },
  };
}
