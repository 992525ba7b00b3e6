// Builds the designer tools fixture page into build/tools-fixture/ (never dist/,
// which other tests use), for the browser tests.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const uiDir = fileURLToPath(new URL('..', import.meta.url));
const outDir = fileURLToPath(new URL('../../build/tools-fixture', import.meta.url));
export const toolsFixturePage = 'browsertest/tools-fixture.html';

export async function buildToolsFixture() {
  await build({
    configFile: false,
    root: uiDir,
    base: './',
    mode: 'production',
    logLevel: 'warn',
    build: {
      outDir,
      emptyOutDir: true,
      target: ['es2020', 'safari15'],
      rollupOptions: { input: path.join(uiDir, toolsFixturePage) },
    },
  });
  return outDir;
}
