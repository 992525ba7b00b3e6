// Update check and the direct installation behind the update dialog.
import { invokeHost, hasHost, opener, PlatformUnavailableError } from '../platform/index.js';
import { DEFAULT_DOWNLOAD_URL, DEFAULT_SERVER_SCRIPT_URL, SERVER_BASE_KEY, STORE_URL_KEY, readSetting } from './serverSettings.js';
import { isNewerVersion } from './versionCompare.js';

export function latestVersionMessage(appVersion) {
  return `🎉 You are on the latest version!\n\nCurrent Version: v${appVersion}\nNo new updates available.`;
}

// A check that reached no server has not learnt that this is the latest version.
export function unreachableMessage(appVersion) {
  return `⚠️ Could not reach the update server.\n\nCurrent Version: v${appVersion}\nPlease check your internet connection and try again later.`;
}

export const AUTO_INSTALL_FAILED_MESSAGE =
  'Auto-download failed. Please make sure the setup file is uploaded to the server, or download directly via browser.';

const trimSlashes = (text) => String(text).trim().replace(/\/+$/, '');

/**
 * The version addresses, in order, each once: the default script, the stored server base's
 * script (a ".php" address as it is, a folder with "/server_scripts/" and the default script's
 * file name), and the store's version address when a store address is stored.
 */
export function updateCheckAddresses(storedBase, storedStore) {
  const query = '?action=get_version';
  const base = trimSlashes(storedBase ? storedBase : DEFAULT_SERVER_SCRIPT_URL);
  const scriptName = DEFAULT_SERVER_SCRIPT_URL.slice(DEFAULT_SERVER_SCRIPT_URL.lastIndexOf('/') + 1);
  const script = base.includes('.php') ? base : `${base}/server_scripts/${scriptName}`;
  const addresses = [`${DEFAULT_SERVER_SCRIPT_URL}${query}`, `${script}${query}`];
  const store = typeof storedStore === 'string' ? storedStore.trim() : '';
  if (store !== '') addresses.push(`${trimSlashes(store)}/wp-json/plix/v1/version`);
  return [...new Set(addresses)];
}

/** The version answer of one address (a parsed object), or null when it gave none. */
async function askVersion(address) {
  try {
    const response = await fetch(address, { headers: { Accept: 'application/json' }, cache: 'no-store' });
    if (!response.ok) return null;
    const text = (await response.text()).trim();
    if (!text.startsWith('{')) return null;
    const answer = JSON.parse(text);
    return answer && typeof answer === 'object' && !Array.isArray(answer) ? answer : null;
  } catch {
    return null;
  }
}

/**
 * Asks the version addresses in turn. Resolves to the first answer offering a newer version
 * than `appVersion` (an `UpdateInfo`), else null. With `manual`, says so when nothing newer is
 * offered, or that no server could be reached; the start-up check stays silent.
 */
export async function checkForUpdate({ appVersion, manual = false }) {
  let reached = false;
  const addresses = updateCheckAddresses(readSetting(SERVER_BASE_KEY), readSetting(STORE_URL_KEY));
  for (const address of addresses) {
    const answer = await askVersion(address);
    // Only an answer that names a version tells whether ours is the latest.
    if (answer === null || typeof answer.latestVersion !== 'string' || answer.latestVersion === '') continue;
    reached = true;
    if (isNewerVersion(answer.latestVersion, appVersion)) return answer;
  }
  if (manual) window.alert(reached ? latestVersionMessage(appVersion) : unreachableMessage(appVersion));
  return null;
}

const isWebAddress = (text) => typeof text === 'string' && /^https?:\/\//i.test(text.trim());

/**
 * The address of the setup file for the direct installation: the offer's `downloadUrl`, else the
 * default download address. The host runs what it downloads, so only an https address is taken.
 */
export function installerAddress(updateInfo) {
  const offered = updateInfo?.downloadUrl;
  if (typeof offered !== 'string' || offered.trim() === '') return DEFAULT_DOWNLOAD_URL;
  const address = offered.trim();
  if (!/^https:\/\//i.test(address)) throw new Error(`Refused to install from a non-https address: ${address}`);
  return address;
}

/** The address the browser download opens: the offer's web address, else the default. */
export function browserDownloadAddress(updateInfo) {
  const offered = updateInfo?.downloadUrl;
  return isWebAddress(offered) ? offered.trim() : DEFAULT_DOWNLOAD_URL;
}

/**
 * The direct installation of `updateInfo`'s version, reporting through the root's setters.
 * When the installer starts, the host ends the program during the call.
 */
export async function autoInstallUpdate(updateInfo, { setUpdateProgress, setUpdateDone, setUpdateError }) {
  setUpdateError(null);
  setUpdateProgress(20);
  try {
    const url = installerAddress(updateInfo);
    setUpdateProgress(45);
    if (!hasHost()) throw new PlatformUnavailableError('download_and_run_installer');
    setUpdateProgress(70);
    await invokeHost('download_and_run_installer', { url });
    setUpdateProgress(100);
    setUpdateDone(true);
  } catch (error) {
    console.error('Direct download & install failed:', error);
    setUpdateDone(false);
    setUpdateProgress(null);
    setUpdateError(AUTO_INSTALL_FAILED_MESSAGE);
  }
}

/**
 * Opens the download address in the browser: by the host command, else the opener plug-in,
 * else a new browser window. The dialog does not change.
 */
export async function openUpdateDownloadPage(updateInfo) {
  const url = browserDownloadAddress(updateInfo);
  try {
    await invokeHost('open_browser_url', { url });
    return 'host';
  } catch {
    // next way
  }
  try {
    await opener.openUrl(url);
    return 'opener';
  } catch {
    // last way
  }
  window.open(url, '_blank');
  return 'window';
}
