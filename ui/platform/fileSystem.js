// The scoped file-system plug-in. The host refuses paths outside the granted folders
// with "forbidden path: <path>"; that text reaches the caller unchanged.
import {
  hostGivesAddresses, hostGivesBytes, hostTakesBytes, invokeBridge, invokeBridgeForAddress, invokeBridgeForBytes,
  invokeBridgeWithBytes,
} from './bridge.js';
import { PlatformUnavailableError } from './PlatformUnavailableError.js';
import { asBytes, base64ToBytes, bytesToBase64 } from './base64.js';

export function exists(path) {
  return invokeBridge('plugin:fs|exists', { path });
}

export async function mkdir(path, { recursive = false } = {}) {
  await invokeBridge('plugin:fs|mkdir', { path, options: { recursive: Boolean(recursive) } });
}

/** Entries of a folder: [{ name, isDirectory, isFile, isSymlink }]. */
export function readDir(path) {
  return invokeBridge('plugin:fs|read_dir', { path });
}

/** A file's bytes: as they are from a host that gives bytes (the desktop host), else decoded from base64 text. */
export async function readFile(path) {
  if (hostGivesBytes()) return invokeBridgeForBytes('plugin:fs|read_file', { path });
  return base64ToBytes(await invokeBridge('plugin:fs|read_file', { path }));
}

/**
 * A lasting address of a picture file that the page shows (an <img> source), from a host that
 * gives them (the desktop host): `{ address, type }`, type being "image/png", "image/jpeg",
 * "image/webp" or null for a file that is none of these. The page then holds the address, not
 * the bytes; the web view reads the file each time it loads the picture. Elsewhere it rejects
 * with PlatformUnavailableError and the caller reads the bytes.
 */
export async function pictureAddress(path) {
  if (!hostGivesAddresses()) throw new PlatformUnavailableError('fs.pictureAddress');
  return invokeBridgeForAddress('plugin:fs|read_file', { path });
}

export function readTextFile(path) {
  return invokeBridge('plugin:fs|read_text_file', { path });
}

export function readTextFileLines(path) {
  return invokeBridge('plugin:fs|read_text_file_lines', { path });
}

// From this size on, a file's bytes go to the desktop host as the raw body of one request
// instead of as base64 text through the call bridge: a card image of a few hundred kilobytes
// then costs a fraction of the time. Smaller files are not worth the second round trip.
export const RAW_BYTES_FROM = 64 * 1024;

export async function writeFile(path, bytes) {
  const data = asBytes(bytes);
  if (data.length >= RAW_BYTES_FROM && hostTakesBytes()) {
    await invokeBridgeWithBytes('plugin:fs|write_file', { path }, data);
    return;
  }
  await invokeBridge('plugin:fs|write_file', { path, data: bytesToBase64(data) });
}

/**
 * Writes a picture given as its plain pixels (`{ width, height, pixels }`: RGBA, 4 bytes per
 * pixel, rows top to bottom) as a PNG file, encoded by the desktop host on its own threads.
 * Only where the host takes raw bytes (`hostWritesPixels()`); elsewhere it rejects with
 * PlatformUnavailableError and the caller encodes the picture itself.
 */
export async function writePngPixels(path, { width, height, pixels }) {
  await invokeBridgeWithBytes('plugin:fs|write_file', { path, pixels: { width, height } }, asBytes(pixels));
}

export async function writeTextFile(path, text) {
  await invokeBridge('plugin:fs|write_text_file', { path, data: String(text) });
}

export async function remove(path, { recursive = false } = {}) {
  await invokeBridge('plugin:fs|remove', { path, options: { recursive: Boolean(recursive) } });
}
