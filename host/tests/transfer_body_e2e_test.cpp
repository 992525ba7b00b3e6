// Every kind of body the page's script can send to the transfer address, each under a token of
// its own: the program stays up, and each write either lands whole or is refused with a status
// the page sees, never written as an empty file. The bridge's own road writes a typed array's
// bytes and refuses anything else, however the page dresses it up.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// Runs a script inside the real program's page and judges the single JSON report it posts back.
// For each fetch and XHR case the script asks the host for a token, posts one body to the transfer
// address and stores the answer under a label such as "fetch-blob" or "xhr-formdata". It then
// hands bytes to the bridge directly under "bridge-" labels and ends with an ordinary host call.
// The C++ side waits for that one line, then picks its checks by label prefix and compares the
// bridge's files on disk.
constexpr auto kPatience = kLongestWait;

// Bodies are functions, so each request builds a fresh one. The variable `name` is shared between
// the loop and `fetched`, so the requests must run one after another. A stream body needs `duplex:
// 'half'` for fetch to accept it. The disguise comes last because it patches globals: every
// `instanceof Uint8Array` then answers true, and a Blob reports length 10, exactly the length of
// "card bytes". The path replaces @DOCS@ inside a single-quoted string, so it must hold no quote
// or backslash.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const host = window.__PLIX_HOST__;
  const docs = '@DOCS@';
  const address = 'plix://localhost/__transfer/';
  const text = 'card bytes';
  const bytes = () => new TextEncoder().encode(text);
  const form = () => {
    const data = new FormData();
    data.append('card', new Blob([bytes()]), 'card.png');
    return data;
  };
  const stream = () => new ReadableStream({ start(c) { c.enqueue(bytes()); c.close(); } });
  const bodies = {
    uint8array: bytes,
    arraybuffer: () => bytes().buffer,
    string: () => text,
    blob: () => new Blob([bytes()]),
    typedblob: () => new Blob([bytes()], { type: 'image/png' }),
    file: () => new File([bytes()], 'card.png', { type: 'image/png' }),
    formdata: form,
    searchparams: () => new URLSearchParams({ card: text }),
    stream,
  };
  const fetched = async (body) => {
    const options = { method: 'POST', body: body() };
    if (options.body instanceof ReadableStream) options.duplex = 'half';
    const response = await fetch(address + (await host.invoke('plugin:fs|write_file', { path: docs + '/' + name + '.bin', transfer: true })), options);
    return { status: response.status, text: await response.text() };
  };
  let name;
  const out = {};
  try {
    for (name of Object.keys(bodies)) {
      try {
        out['fetch-' + name] = await fetched(bodies[name]);
      } catch (error) {
        out['fetch-' + name] = { thrown: String(error) };
      }
    }
    for (const [kind, body] of [['blob', bodies.blob], ['formdata', form], ['arraybuffer', bodies.arraybuffer]]) {
      name = 'xhr-' + kind;
      const token = await host.invoke('plugin:fs|write_file', { path: docs + '/' + name + '.bin', transfer: true });
      out[name] = await new Promise((resolve) => {
        const xhr = new XMLHttpRequest();
        xhr.open('POST', address + token);
        xhr.onload = () => resolve({ status: xhr.status, text: xhr.responseText });
        xhr.onerror = () => resolve({ thrown: 'network error' });
        xhr.send(body());
      });
    }
    const viaBridge = async (label, bytes) => {
      try {
        out[label] = { ok: await host.invokeWithBytes('plugin:fs|write_file', { path: docs + '/' + label + '.bin' }, bytes) };
      } catch (error) {
        out[label] = { err: String(error) };
      }
    };
    await viaBridge('bridge-uint8array', bytes());
    await viaBridge('bridge-blob', new Blob([bytes()]));
    // A page that claims its Blob is a Uint8Array.
    Object.defineProperty(Uint8Array, Symbol.hasInstance, { value: () => true });
    Object.defineProperty(Object.prototype, 'length', { get: () => 10, configurable: true });
    await viaBridge('bridge-disguised-blob', new Blob([bytes()]));
    delete Object.prototype.length;
    out.after = await host.invoke('plugin:fs|exists', { path: docs });
  } catch (error) {
    out.error = String(error);
  }
  report(out);
})();
)JS";

// Keeps a file that cannot be opened (nullopt) apart from an empty one (an empty string), so a
// check for no contents also fails on an empty file.
std::optional<std::string> contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TransferBodyEndToEnd, EveryBodyKindIsWrittenWholeOrRefused) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  fs::path home = fs::temp_directory_path() / ("plix-transfer-body-e2e-" + std::to_string(getpid()));
  remove_test_folder(home);
  fs::create_directories(home);
  const fs::path docs = home / "home/Documents";
  fs::path probe = home / "probe.js";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the program starts.
  std::ofstream(probe) << replaced(kProbe, "@DOCS@", docs.string());
  {
    // The inner block ends the program object's life before its home folder is removed.
    Program program(home, probe);
    auto line = program.read_line(Clock::now() + kPatience);
    // The message is built only on failure, so the five extra seconds are spent only when no
    // report came.
    ASSERT_TRUE(line) << "the page sent no report; the program's exit status: "
                      << program.wait_exit(Clock::now() + std::chrono::seconds(5)).value_or(-1);
    json out = json::parse(*line, nullptr, false);
    SCOPED_TRACE(out.dump(1));
    EXPECT_FALSE(out.contains("error"));
    // Asked after all the bodies, so true needs a host that still replies.
    EXPECT_EQ(out["after"], true) << "the program stopped answering";
    // JSON.stringify drops undefined values, so the key `ok` is there only because the bridge
    // answered null.
    EXPECT_EQ(out["bridge-uint8array"], (json{{"ok", nullptr}}));
    EXPECT_EQ(contents(docs / "bridge-uint8array.bin"), "card bytes");
    for (const char* name : {"bridge-blob", "bridge-disguised-blob"}) {
      // The exact match also shows that the rejection is not an Error object, whose text would
      // start with "Error: ".
      EXPECT_EQ(out[name], (json{{"err", "plugin:fs|write_file: the bytes must be a Uint8Array"}})) << name;
      EXPECT_FALSE(contents(docs / (std::string(name) + ".bin"))) << name;
    }
    // Bytes the page's script sends past the bridge, of any kind, are refused unread.
    for (const auto& [name, answer] : out.items()) {
      // Skips the bridge's entries, checked above, and `after`, which is a plain boolean.
      if (!name.starts_with("fetch-") && !name.starts_with("xhr-")) continue;
      SCOPED_TRACE(name);
      EXPECT_FALSE(contents(docs / (name + ".bin"))) << "a refused body left a file";
      // A body the web view does not send at all (a stream) fails in the page.
      if (answer.contains("thrown")) continue;
      EXPECT_EQ(answer["status"], 403);
      EXPECT_EQ(answer["text"],
                "plugin:fs|write_file: refused: the bytes must come through the page's bridge, as a typed array");
    }
  }
  remove_test_folder(home);
}

}  // namespace
