// Builds a page that mounts the import modules (the import page fixture, or the benchmark's
// page) with Vite into its own folder under build/.
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import react from '@vitejs/plugin-react';

const uiDir = fileURLToPath(new URL('..', import.meta.url));
export const importFixtureRoot = fileURLToPath(new URL('./importFixture', import.meta.url));
export const importFixtureOutDir = fileURLToPath(new URL('../../build/import-fixture', import.meta.url));

export async function buildImportPage({ root = importFixtureRoot, outDir = importFixtureOutDir } = {}) {
  await build({
    root,
    base: './',
    configFile: false,
    logLevel: 'warn',
    plugins: [react()],
    resolve: { dedupe: ['react', 'react-dom'] },
    server: { fs: { allow: [uiDir, root] } },
    build: { outDir, emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 8192 },
  });
  return outDir;
}
