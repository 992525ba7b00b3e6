// Builds the print sheets fixture page into build/print-fixture/ for the browser tests and the
// benchmark, and, as one classic script, into build/print-driver/ for the desktop program.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import react from '@vitejs/plugin-react';

const uiDir = fileURLToPath(new URL('..', import.meta.url));
export const printFixtureRoot = fileURLToPath(new URL('./printFixture', import.meta.url));
export const printFixtureOutDir = fileURLToPath(new URL('../../build/print-fixture', import.meta.url));
export const printDriverOutDir = fileURLToPath(new URL('../../build/print-driver', import.meta.url));

// Tests run with NODE_ENV=test; the fixture must still be React's production build.
async function production(run) {
  const previous = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    return await run();
  } finally {
    if (previous === undefined) delete process.env.NODE_ENV;
    else process.env.NODE_ENV = previous;
  }
}

export function buildPrintFixture() {
  return production(async () => {
    await build({
      root: printFixtureRoot,
      base: './',
      configFile: false,
      mode: 'production',
      logLevel: 'warn',
      plugins: [react()],
      resolve: { dedupe: ['react', 'react-dom'] },
      server: { fs: { allow: [uiDir] } },
      publicDir: false,
      build: { outDir: printFixtureOutDir, emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 8192 },
    });
    return printFixtureOutDir;
  });
}

/** The fixture as one classic script that mounts itself over the page it is run in. */
export function buildPrintDriver() {
  return production(async () => {
    await build({
      configFile: false,
      root: uiDir,
      mode: 'production',
      logLevel: 'warn',
      plugins: [react()],
      publicDir: false,
      define: { 'process.env.NODE_ENV': JSON.stringify('production') },
      build: {
        outDir: printDriverOutDir,
        emptyOutDir: true,
        target: ['es2020', 'safari15'],
        chunkSizeWarningLimit: 8192,
        lib: { entry: path.join(printFixtureRoot, 'driver.js'), formats: ['iife'], name: 'plixPrintDriver', fileName: () => 'print-driver.js' },
      },
    });
    return path.join(printDriverOutDir, 'print-driver.js');
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const what = process.argv[2] ?? 'driver';
  console.log(what === 'page' ? await buildPrintFixture() : await buildPrintDriver());
}
