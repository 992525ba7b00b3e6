// Browser-test harness: serves the built dist/ on 127.0.0.1 and drives Debian's chromium
// headless through playwright-core, kept off the network.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { LOG_LINE_HEIGHT } from '../bulk/generate/visibleLogLines.js';

export const distDir = fileURLToPath(new URL('../../dist', import.meta.url));
export const artifactDir = fileURLToPath(new URL('../../build/artifacts', import.meta.url));

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.wasm': 'application/wasm',
};

// Serves files below `root`; `routes` maps extra paths to handlers (req, res) for tests.
export async function startServer(root = distDir, routes = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const route = routes[url.pathname];
    if (route) return route(req, res);
    const rel = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      return res.end('not found');
    }
    res.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) };
}

export async function launchBrowser() {
  const userDataDir = fs.mkdtempSync(path.join(process.env.TMPDIR ?? '/tmp', 'plix-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    // Launching Chromium on a machine busy with other work takes far longer than its 30 s default.
    timeout: 600000,
  });
  // Every wait for a page's element or state: one generous deadline, past which it fails with
  // what it waited for.
  context.setDefaultTimeout(600000);
  return {
    context,
    close: async () => {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

/** Answers every request for another host with an empty text, so a page never waits on the network. */
export function keepOffline(context) {
  return context.route(
    (url) => url.hostname !== '127.0.0.1',
    (route) => route.fulfill({ status: 200, contentType: 'text/plain', body: '' }),
  );
}

export function artifactPath(name) {
  fs.mkdirSync(artifactDir, { recursive: true });
  return path.join(artifactDir, name);
}

/**
 * What is drawn in a PNG (a screenshot or a capture, as bytes or a data URL), read inside
 * `page`: the background is the image's most common colour and ink every pixel far from
 * it. Gives the image's size, `inkWidth`, the width from the leftmost to the rightmost ink
 * pixel, and, within `rect` ({ x, y, width, height } in pixels, the whole image by
 * default), `offText`: the share of pixels that are neither the background, `textColor`
 * ([r, g, b]) nor a blend of the two (a glyph drawn in the text's colour, such as the
 * missing-glyph box, has none; a colour emoji has many).
 */
export async function inkOf(page, png, { rect, textColor } = {}) {
  const dataUrl = typeof png === 'string' ? png : `data:image/png;base64,${Buffer.from(png).toString('base64')}`;
  return page.evaluate(async ({ dataUrl, rect, textColor }) => {
    // An image element, not fetch(): the start page's policy allows data addresses for images only.
    const bitmap = new Image();
    bitmap.src = dataUrl;
    await bitmap.decode();
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.naturalWidth;
    canvas.height = bitmap.naturalHeight;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const { data, width, height } = ctx.getImageData(0, 0, canvas.width, canvas.height);
    const at = (x, y) => Array.from(data.subarray((y * width + x) * 4, (y * width + x) * 4 + 3));
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const top = [...counts].sort((a, b) => b[1] - a[1])[0][0];
    const background = [top >> 16, (top >> 8) & 255, top & 255];
    const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    const isInk = (p) => distance(p, background) > 100;
    let left = width;
    let right = -1;
    for (let y = 0; y < height; y += 1) {
      for (let x = 0; x < width; x += 1) {
        if (isInk(at(x, y))) {
          left = Math.min(left, x);
          right = Math.max(right, x);
        }
      }
    }
    let offText = null;
    if (textColor) {
      // Distance from the segment between the background and the text colour.
      const d = textColor.map((c, k) => c - background[k]);
      const length2 = d.reduce((sum, v) => sum + v * v, 0) || 1;
      const box = rect ?? { x: 0, y: 0, width, height };
      let off = 0;
      let total = 0;
      for (let y = Math.max(0, box.y); y < Math.min(height, box.y + box.height); y += 1) {
        for (let x = Math.max(0, box.x); x < Math.min(width, box.x + box.width); x += 1) {
          const p = at(x, y);
          const t = Math.min(1, Math.max(0, p.reduce((sum, v, k) => sum + (v - background[k]) * d[k], 0) / length2));
          const nearest = background.map((c, k) => c + t * d[k]);
          if (distance(p, nearest) > 60) off += 1;
          total += 1;
        }
      }
      offText = total ? off / total : 0;
    }
    return { width, height, background, inkWidth: Math.max(0, right - left + 1), offText };
  }, { dataUrl, rect, textColor });
}

/**
 * Where `text` stands in the page (the first visible text node holding it, under the
 * element `within` selects): its box
 * (`glyph`), the box of the element that holds it (`holder`), the text's box within that
 * one in whole pixels (`glyphInHolder`), its colour ([r, g, b]), font size (px), and
 * `missingGlyphsWidth`: the width it would take if none of its characters had a glyph
 * (as many characters that no font holds, in the same font).
 */
export function textPlace(page, text, within = 'body') {
  return page.evaluate(([text, within]) => {
    const walker = document.createTreeWalker(document.querySelector(within), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.data.indexOf(text);
      if (at < 0 || !node.parentElement.checkVisibility()) continue;
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + text.length);
      const glyph = range.getBoundingClientRect();
      const holder = node.parentElement.getBoundingClientRect();
      const style = getComputedStyle(node.parentElement);
      const missing = document.createElement('span');
      missing.style.whiteSpace = 'pre';
      missing.textContent = '\u0378'.repeat([...text].length);
      node.parentElement.append(missing);
      const missingGlyphsWidth = missing.getBoundingClientRect().width;
      missing.remove();
      const box = (r) => ({ x: r.x, y: r.y, width: r.width, height: r.height });
      return {
        glyph: box(glyph),
        holder: box(holder),
        glyphInHolder: {
          x: Math.round(glyph.x - holder.x),
          y: Math.round(glyph.y - holder.y),
          width: Math.round(glyph.width),
          height: Math.round(glyph.height),
        },
        color: style.color.match(/[\d.]+/g).slice(0, 3).map(Number),
        fontSize: parseFloat(style.fontSize),
        missingGlyphsWidth,
      };
    }
    return null;
  }, [text, within]);
}

/**
 * The whole generation log as its text, one line per log line: the log panel draws only the
 * lines in view, so the view is scrolled from top to bottom as a user would and each line
 * read once it is drawn. The view is left at the bottom.
 */
export function readGenerationLog(page) {
  return page.evaluate(async (lineHeight) => {
    const view = document.querySelector('[data-generation-log]');
    const total = Number(view.getAttribute('data-log-lines'));
    const lines = new Array(total);
    const step = Math.max(1, view.clientHeight);
    for (let top = 0; ; top += step) {
      view.scrollTop = top;
      // The lines in view, first to last, drawn for this place (a line near the last place may still stand from before).
      const first = Math.min(total - 1, Math.floor(view.scrollTop / lineHeight));
      const last = Math.min(total - 1, Math.floor((view.scrollTop + view.clientHeight - 1) / lineHeight));
      const drawn = () => view.querySelector(`[data-log-line="${first}"]`) && view.querySelector(`[data-log-line="${last}"]`);
      const started = performance.now();
      while (!drawn() && performance.now() - started < 5000) {
        await new Promise((resolve) => { requestAnimationFrame(resolve); });
      }
      for (const line of view.querySelectorAll('[data-log-line]')) lines[Number(line.getAttribute('data-log-line'))] = line.textContent;
      if (view.scrollTop + view.clientHeight >= view.scrollHeight) break;
    }
    return lines.join('\n');
  }, LOG_LINE_HEIGHT);
}
