// Handing a file the designer made (a template's JSON, a card image) to the
// user. In the desktop program the native save dialog asks where, proposing the
// file name, as the dashboard's workbooks are saved; a cancelled dialog writes
// nothing. Without the plug-ins (a plain browser), or when the dialog or the
// write fails, the browser downloads it under the file name.
import { dialogStartPath } from './dialogFolder.js';
import { dialog, fs } from '../../platform/index.js';

/** Downloads `content` (text, bytes or a data URL with `isDataUrl`) in the browser under `fileName`. */
export function browserDownload(fileName, content, { type = 'application/octet-stream', isDataUrl = false } = {}) {
  const href = isDataUrl ? content : URL.createObjectURL(new Blob([content], { type }));
  const link = document.createElement('a');
  link.href = href;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // Revoked later: the browser reads the address after the click returns.
    if (!isDataUrl) setTimeout(() => URL.revokeObjectURL(href), 1000);
  }
}

/**
 * Saves `content` (text or bytes) where the user picks; resolves to the saved
 * path, the file name when it went to a browser download, or null when the
 * dialog was cancelled. Options: `type` (the download's type), `title`,
 * `filterName` and `extension` (the dialog's one filter), `startIn` (the kind of
 * folder the dialog opens in, see `dialogStartPath`; none: the dialog's own choice).
 */
export async function offerDownload(fileName, content, {
  type = 'application/octet-stream', title, filterName, extension, startIn,
} = {}) {
  try {
    const options = { defaultPath: startIn ? await dialogStartPath(startIn, fileName) : fileName };
    if (title) options.title = title;
    if (filterName && extension) options.filters = [{ name: filterName, extensions: [extension] }];
    const path = await dialog.save(options);
    if (!path) return null;
    if (typeof content === 'string') await fs.writeTextFile(path, content);
    else await fs.writeFile(path, content);
    return path;
  } catch (error) {
    console.warn('Webhost plugins not found or failed, falling back to web download', error);
    browserDownload(fileName, content, { type });
    return fileName;
  }
}
