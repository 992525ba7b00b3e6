#pragma once

namespace plix::shell::gtk {

// Runs in the page before any page script: publishes `window.__PLIX_HOST__.invoke(cmd, args)`,
// which sends one JSON message to the host and settles with the host's answer
// ({"ok": value} resolves, {"err": text} rejects with the text).
inline constexpr const char* kBridgeScript = R"JS(
(() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.plix;
  if (!channel || window.__PLIX_HOST__) return;
  const post = channel.postMessage.bind(channel);
  const limit = 64 * 1024 * 1024;
  async function invoke(cmd, args) {
    if (typeof cmd !== 'string') throw 'invoke: the command name must be a string';
    const text = JSON.stringify({ cmd, args: args === undefined ? {} : args });
    if (text.length > limit) throw `${cmd}: the call is larger than the bridge's limit of 64 MiB`;
    let answer;
    try {
      answer = JSON.parse(await post(text));
    } catch (error) {
      throw String(error && error.message ? error.message : error);
    }
    if (Object.prototype.hasOwnProperty.call(answer, 'err')) throw answer.err;
    return answer.ok;
  }
  Object.defineProperty(window, '__PLIX_HOST__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";

}  // namespace plix::shell::gtk
