// A page on 127.0.0.1 that loads the UI's own modules as they stand (plain ES modules) and a
// server whose answers each test sets by path. The maker's default ".example" addresses are
// answered as unreachable, so nothing leaves the machine.
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startServer } from './harness.js';

const uiRoot = fileURLToPath(new URL('..', import.meta.url));

export function answer(status, body, type = 'application/json') {
  return { status, body, type };
}

// One answering server for a test file and a fresh page for each test, whose local storage
// points the clients at that server. The tests read `session.server` and `session.page`.
export function answeringServerPagePerTest() {
  const session = { server: null, page: null };
  beforeAll(async () => {
    session.server = await startAnsweringServer();
  });
  afterAll(() => session.server?.close());
  afterEach(() => session.page?.close());
  beforeEach(async () => {
    session.page = await session.server.newPage({ plix_subdomain_api_url: `${session.server.url}/` });
  });
  return session;
}

export async function startAnsweringServer() {
  const state = { answers: {}, requests: [] };
  // The harness looks routes up by path name; the answers change per test.
  const routes = new Proxy(
    {},
    {
      get: (_, name) => {
        const given = state.answers[name];
        if (!given) return undefined;
        return (req, res) => {
          state.requests.push({ url: req.url, accept: req.headers.accept, cacheControl: req.headers['cache-control'] });
          res.writeHead(given.status, { 'Content-Type': given.type });
          res.end(given.body);
        };
      },
    },
  );
  const server = await startServer(uiRoot, routes);
  const browser = await launchBrowser();
  await browser.context.route(/\.example\//, (route) => route.abort());

  return {
    url: server.url,
    get requests() {
      return state.requests;
    },
    /** A fresh page with empty local storage holding `storage`; answers and requests start empty. */
    async newPage(storage = {}) {
      state.answers = { '/blank': answer(200, '<!doctype html><title>client test</title>', 'text/html') };
      const page = await browser.context.newPage();
      await page.goto(`${server.url}/blank`);
      await page.evaluate((items) => {
        localStorage.clear();
        for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
      }, storage);
      state.requests = [];
      return page;
    },
    setAnswers(answers) {
      Object.assign(state.answers, answers);
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

/**
 * Runs `source` (an async function body) in the page. It goes over as text: the test runner
 * would rewrite an import() written in a function of the test file.
 */
export function inPage(page, source) {
  return page.evaluate(`(async () => { ${source} })()`);
}
