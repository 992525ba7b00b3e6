#pragma once

#include <string>
#include <string_view>

#include "shell/transfer_request.hpp"

namespace plix::shell {

// Runs in the page before any page script: publishes `window.__PLIX_HOST__.invoke(cmd, args)`,
// which sends one message to the host and settles with the host's answer ({ok: value} resolves,
// {err: text} rejects with the text). The message is the JSON text {cmd, args}. A long text
// argument (a file's bytes as base64) travels beside it as the string it is,
// {call: JSON text without it, bulk: {name: text}}, so that the host need not parse it.
// `invokeWithBytes(cmd, args, bytes)` sends raw bytes beside a call that takes them by transfer
// (a file write): the call {...args, transfer: true} answers a one-time token, and the bytes go
// as the body of one POST to the application's own origin under that token. It settles as
// `invoke` does, with the same answers and the same error texts. `invokeForBytes(cmd, args)`
// is the other way round, for a call that gives bytes by transfer (a photo's small picture):
// the call {...args, transfer: true} answers a token, a GET under it answers the bytes, and it
// settles with them as a Uint8Array, or rejects with the host's error text.
// `invokeForAddress(cmd, args)` is for a call that gives a lasting address instead (a picture
// the page shows by its address): the call {...args, address: true} answers {token, type}, and
// it settles with {address, type}, the address being <origin>/__transfer/<token>.
// The POST of `invokeWithBytes` carries the run's bridge token in the header kBridgeTokenHeader.
// Every message carries the run's bridge token; the script runs in the top frame only, so a
// frame that reaches the message channel itself has no token, and its calls are refused.
// Each window backend supplies the channel: a function from a message to a promise of the
// host's answer.
inline constexpr const char* kBridgeScript = R"JS(
(() => {
  if (window !== window.top) return;
  const post = @@PLIX_CHANNEL@@;
  if (!post || window.__PLIX_HOST__) return;
  const token = '@@PLIX_BRIDGE_TOKEN@@';
  const limit = 64 * 1024 * 1024;
  const long = 64 * 1024;
  const own = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
  // The long, well-formed text values among the plain object's own fields, or undefined.
  function longTexts(args) {
    if (args === null || typeof args !== 'object' || Object.getPrototypeOf(args) !== Object.prototype) return undefined;
    let bulk;
    for (const key of Object.keys(args)) {
      const value = args[key];
      if (typeof value === 'string' && value.length >= long && value.isWellFormed()) {
        bulk = bulk || {};
        bulk[key] = value;
      }
    }
    return bulk;
  }
  async function invoke(cmd, args) {
    if (typeof cmd !== 'string') throw 'invoke: the command name must be a string';
    const named = args === undefined ? {} : args;
    const texts = longTexts(named);
    let message;
    let size;
    if (texts) {
      const rest = { ...named };
      size = 0;
      for (const key of Object.keys(texts)) {
        delete rest[key];
        size += texts[key].length;
      }
      message = { call: JSON.stringify({ cmd, args: rest }), bulk: texts, token };
      size += message.call.length;
    } else {
      message = { call: JSON.stringify({ cmd, args: named }), token };
      size = message.call.length;
    }
    if (size > limit) throw `${cmd}: the call is larger than the bridge's limit of 64 MiB`;
    let answer;
    try {
      answer = await post(message);
    } catch (error) {
      throw String(error && error.message ? error.message : error);
    }
    if (own(answer, 'err')) throw answer.err;
    return answer.ok;
  }
  const transferAddress = '@@PLIX_ORIGIN@@/__transfer/';
  const request = window.fetch.bind(window);
  // A transfer's bytes are a typed array's, whose memory the host reads; the run's token goes
  // with them, so that the host reads no body the page's own script made (a Blob, a File, a
  // form). The check is the typed arrays' own byte length, taken before any page script runs,
  // which no other object has and no page script can replace: the byte count, or -1.
  const bridgeHeader = '@@PLIX_BRIDGE_HEADER@@';
  const typedByteLength = Function.prototype.call.bind(
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Uint8Array.prototype), 'byteLength').get);
  const byteLength = (value) => {
    try {
      return typedByteLength(value);
    } catch {
      return -1;
    }
  };
  async function invokeWithBytes(cmd, args, bytes) {
    if (typeof cmd !== 'string') throw 'invoke: the command name must be a string';
    const size = byteLength(bytes);
    if (size < 0) throw `${cmd}: the bytes must be a Uint8Array`;
    if (size > limit) throw `${cmd}: the call is larger than the bridge's limit of 64 MiB`;
    const transfer = await invoke(cmd, { ...(args === undefined ? {} : args), transfer: true });
    let response;
    let text;
    try {
      // Without a prototype: no getter the page put on Object.prototype sees these options.
      const headers = { __proto__: null, [bridgeHeader]: token };
      response = await request(transferAddress + encodeURIComponent(String(transfer)), { __proto__: null, method: 'POST', body: bytes, headers });
      text = await response.text();
    } catch (error) {
      throw String(error && error.message ? error.message : error);
    }
    if (!response.ok) throw text;
    return JSON.parse(text);
  }
  async function invokeForBytes(cmd, args) {
    if (typeof cmd !== 'string') throw 'invoke: the command name must be a string';
    const token = await invoke(cmd, { ...(args === undefined ? {} : args), transfer: true });
    try {
      const response = await request(transferAddress + encodeURIComponent(String(token)), { cache: 'no-store' });
      if (!response.ok) throw await response.text();
      return new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      throw typeof error === 'string' ? error : String(error && error.message ? error.message : error);
    }
  }
  async function invokeForAddress(cmd, args) {
    if (typeof cmd !== 'string') throw 'invoke: the command name must be a string';
    const answer = await invoke(cmd, { ...(args === undefined ? {} : args), address: true });
    return { address: transferAddress + encodeURIComponent(String(answer.token)), type: answer.type };
  }
  Object.defineProperty(window, '__PLIX_HOST__', {
    value: Object.freeze({ invoke, invokeWithBytes, invokeForBytes, invokeForAddress }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";

// The channel of WebKitGTK: a message handler whose reply is the answer.
inline constexpr const char* kWebKitChannel = R"JS((() => {
    const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.plix;
    return channel && channel.postMessage.bind(channel);
  })())JS";

// The channel of WebView2: the web view's message port carries no replies, so each message is
// numbered and the host posts the answer back with its number, {id, ok} or {id, err}.
inline constexpr const char* kWebView2Channel = R"JS((() => {
    const view = window.chrome && window.chrome.webview;
    if (!view) return undefined;
    const waiting = new Map();
    let next = 0;
    view.addEventListener('message', (event) => {
      const answer = event.data;
      if (answer === null || typeof answer !== 'object' || !waiting.has(answer.id)) return;
      const settle = waiting.get(answer.id);
      waiting.delete(answer.id);
      settle(answer);
    });
    return (message) => new Promise((resolve) => {
      next += 1;
      waiting.set(next, resolve);
      view.postMessage({ ...message, id: next });
    });
  })())JS";

// The script with its channel, the run's token and the application's origin in place.
inline std::string bridge_script(std::string_view channel, std::string_view token,
                                 std::string_view app_origin) {
  std::string script = kBridgeScript;
  auto put = [&script](std::string_view placeholder, std::string_view value) {
    script.replace(script.find(placeholder), placeholder.size(), value);
  };
  put("@@PLIX_CHANNEL@@", channel);
  put("@@PLIX_BRIDGE_TOKEN@@", token);
  put("@@PLIX_ORIGIN@@", app_origin);
  put("@@PLIX_BRIDGE_HEADER@@", kBridgeTokenHeader);
  return script;
}

}  // namespace plix::shell
