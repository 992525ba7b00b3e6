// The script the start page needs before its first paint: the classic scripts and the module
// script of dist/index.html and every module it imports statically (not the ones loaded on
// demand), in bytes.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const dist = resolve(dirname(fileURLToPath(import.meta.url)), '../dist');
const html = readFileSync(join(dist, 'index.html'), 'utf8');
const entries = [...html.matchAll(/<script[^>]*\ssrc="([^"]+)"/g)].map((m) => join(dist, m[1]));
const seen = new Map();
const visit = (file) => {
  if (seen.has(file)) return;
  const code = readFileSync(file, 'utf8');
  seen.set(file, code.length);
  // Static imports only: `import ... from "./x.js"` and `import "./x.js"`, never `import("./x.js")`.
  for (const [, specifier] of code.matchAll(/(?:^|[;}\s])import\s*(?:[\w*${}\s,]+from\s*)?["'](\.[^"']+)["']/g)) {
    visit(resolve(dirname(file), specifier));
  }
};
entries.forEach(visit);
const total = [...seen.values()].reduce((sum, size) => sum + size, 0);
console.log(`script loaded before the first paint: ${(total / 1000).toFixed(1)} KB (${total} bytes in ${seen.size} files)`);
for (const [file, size] of seen) console.log(`  ${file.slice(dist.length + 1)}  ${size} bytes`);
