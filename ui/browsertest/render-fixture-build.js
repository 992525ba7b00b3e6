// Builds the card-rendering fixture page into build/render-fixture/ (never dist/, which
// other tests use), for the browser tests and the benchmark.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import react from '@vitejs/plugin-react';

export const uiDir = fileURLToPath(new URL('..', import.meta.url));
export const fixtureOutDir = fileURLToPath(new URL('../../build/render-fixture', import.meta.url));
export const fixturePage = 'browsertest/render-fixture.html';

export async function buildRenderFixture({ minify = true } = {}) {
  // Tests run with NODE_ENV=test; the fixture must still be React's production build.
  const previous = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await buildOnce(minify);
  } finally {
    if (previous === undefined) delete process.env.NODE_ENV;
    else process.env.NODE_ENV = previous;
  }
  return fixtureOutDir;
}

function buildOnce(minify) {
  return build({
    configFile: false,
    root: uiDir,
    base: './',
    mode: 'production',
    logLevel: 'warn',
    plugins: [react()],
    build: {
      outDir: fixtureOutDir,
      emptyOutDir: true,
      minify,
      target: ['es2020', 'safari15'],
      chunkSizeWarningLimit: 8192,
      rollupOptions: { input: path.join(uiDir, fixturePage) },
    },
  });
}

/** The address of the fixture's built module, to load it into another page (the application's). */
export function fixtureScriptPath() {
  const html = fs.readFileSync(path.join(fixtureOutDir, fixturePage), 'utf8');
  const match = /<script[^>]*src="([^"]+)"/.exec(html);
  if (!match) throw new Error('fixture script not found');
  return path.posix.join('/', path.posix.dirname(fixturePage), match[1]);
}
