// The one road from the page to the host: `window.__PLIX_HOST__.invoke`, whose promise
// rejects with a bare error string that we turn into an Error with that text.
import { PlatformUnavailableError } from './PlatformUnavailableError.js';

export function hostBridge() {
  return typeof window === 'undefined' ? undefined : window.__PLIX_HOST__ ?? undefined;
}

function asError(reason) {
  if (reason instanceof Error) return reason;
  if (typeof reason === 'string') return new Error(reason);
  if (reason && typeof reason.message === 'string') return new Error(reason.message);
  return new Error(String(reason));
}

// One of the bridge's calls (`invoke`, `invokeWithBytes`, `invokeForBytes`, `invokeForAddress`), its rejection
// turned into an Error; where the host has no such call, PlatformUnavailableError.
async function call(road, command, ...rest) {
  const host = hostBridge();
  if (!host || typeof host[road] !== 'function') throw new PlatformUnavailableError(command);
  try {
    return await host[road](command, ...rest);
  } catch (reason) {
    throw asError(reason);
  }
}

/** True when the host takes raw bytes beside a call (the desktop host does; a plain browser and the fake do not). */
export function hostTakesBytes() {
  return typeof hostBridge()?.invokeWithBytes === 'function';
}

/** Calls an operation that takes its bytes by transfer ("plugin:fs|write_file"), the bytes as they are. */
export function invokeBridgeWithBytes(command, args, bytes) {
  return call('invokeWithBytes', command, args, bytes);
}

/** True when the host also gives bytes as they are (the desktop host does). */
export function hostGivesBytes() {
  return typeof hostBridge()?.invokeForBytes === 'function';
}

/** Calls an operation that gives its bytes by transfer ("plugin:photo|small"): a Uint8Array. */
export function invokeBridgeForBytes(command, args = {}) {
  return call('invokeForBytes', command, args);
}

/** True when the host gives lasting addresses of files the page shows as pictures (the desktop host does). */
export function hostGivesAddresses() {
  return typeof hostBridge()?.invokeForAddress === 'function';
}

/** Calls an operation that gives a lasting address ("plugin:fs|read_file"): `{ address, type }`. */
export function invokeBridgeForAddress(command, args = {}) {
  return call('invokeForAddress', command, args);
}

/** Calls a host command or a plug-in operation ("plugin:<namespace>|<command>") with one object of arguments. */
export function invokeBridge(command, args = {}) {
  return call('invoke', command, args);
}
