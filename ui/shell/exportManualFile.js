// Writes the full user manual to a local file and opens it with the system's default program
// for HTML files. It never shows an error: the manual file falls back to the viewer's own text,
// the temporary folder to the Documents folder, and any other failure is only logged.
import { fs, opener, paths } from '../platform/index.js';

export const MANUAL_URL = '/User_Manual.html';
export const MANUAL_FILE_NAME = 'PLIX_CARDWRIGHT_User_Manual.html';

async function fetchManual(fetchFn) {
  try {
    const response = await fetchFn(MANUAL_URL);
    return response.ok ? await response.text() : '';
  } catch {
    return '';
  }
}

export function manualDocumentFromBody(bodyMarkup) {
  return `<!DOCTYPE html>
<html>
<head>
<meta charset="UTF-8">
<title>PLIX CARDWRIGHT User Manual</title>
<style>body { font-family: Inter, sans-serif; padding: 30px; background: #f8fafc; color: #1e293b; line-height: 1.6; }</style>
</head>
<body>${bodyMarkup}</body>
</html>`;
}

async function writableFolder() {
  try {
    const temp = await paths.tempDir();
    if (temp) return temp;
  } catch {
    // no temporary folder: the Documents folder below
  }
  return paths.documentDir();
}

/**
 * `readViewerBody` gives the markup of the viewer's printable body, the fallback document when
 * the manual file cannot be fetched. Resolves to the written path, or null when nothing was
 * written.
 */
export async function exportManualFile(readViewerBody, fetchFn = (url) => fetch(url)) {
  let document = await fetchManual(fetchFn);
  try {
    if (!document) {
      const body = readViewerBody?.() ?? '';
      if (body) document = manualDocumentFromBody(body);
    }
    if (!document) return null;
    const folder = await writableFolder();
    if (!folder) return null;
    const path = await paths.join(folder, MANUAL_FILE_NAME);
    await fs.writeTextFile(path, document);
    await opener.openPath(path);
    return path;
  } catch (error) {
    console.warn('Could not open local file:', error);
    return null;
  }
}
