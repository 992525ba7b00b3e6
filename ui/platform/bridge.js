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

/** True when the host takes raw bytes beside a call (the desktop host does; a plain browser and the fake do not). */
export function hostTakesBytes() {
  return typeof hostBridge()?.invokeWithBytes === 'function';
}

/** Calls an operation that takes its bytes by transfer ("plugin:fs|write_file"), the bytes as they are. */
export async function invokeBridgeWithBytes(command, args, bytes) {
  const host = hostBridge();
  if (!host || typeof host.invokeWithBytes !== 'function') throw new PlatformUnavailableError(command);
  try {
    return await host.invokeWithBytes(command, args, bytes);
  } catch (reason) {
    throw asError(reason);
  }
}

/** True when the host also gives bytes as they are (the desktop host does). */
export function hostGivesBytes() {
  return typeof hostBridge()?.invokeForBytes === 'function';
}

/** Calls an operation that gives its bytes by transfer ("plugin:photo|small"): a Uint8Array. */
export async function invokeBridgeForBytes(command, args = {}) {
  const host = hostBridge();
  if (!host || typeof host.invokeForBytes !== 'function') throw new PlatformUnavailableError(command);
  try {
    return await host.invokeForBytes(command, args);
  } catch (reason) {
    throw asError(reason);
  }
}

/** Calls a host command or a plug-in operation ("plugin:<namespace>|<command>") with one object of arguments. */
export async function invokeBridge(command, args = {}) {
  const host = hostBridge();
  if (!host || typeof host.invoke !== 'function') throw new PlatformUnavailableError(command);
  try {
    return await host.invoke(command, args);
  } catch (reason) {
    throw asError(reason);
  }
}
