// A file whose name is not UTF-8 (a Latin-1 "café.png"), picked in the native chooser: the
// program stays up, answers the pick as text, and that text reaches the same file again; the
// folder holding it is listed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// Follows one awkward file name through three host calls: listing the folder, picking in the
// chooser and reading the picked path. The page and the test take turns, because the chooser
// blocks the page's script until the test answers it with a key press. The page sends a first line
// just before it opens the chooser and a second with all results once the pick is answered.
constexpr auto kPatience = std::chrono::seconds(90);

// Each host call is settled into an object with either "ok" or "err", so a refused call is
// reported as a result and does not end the script. The name given to the chooser comes from the
// listing, not from the test, so the pick also proves that a listed name is accepted as a path.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const host = window.__PLIX_HOST__;
  const docs = '@DOCS@';
  const settle = (p) => p.then((ok) => ({ ok }), (err) => ({ err: String(err) }));
  const out = {};
  try {
    out.listed = await settle(host.invoke('plugin:fs|read_dir', { path: docs }));
    // The chooser starts at the file the listing named, and the test accepts it.
    const name = out.listed.ok ? out.listed.ok.map((e) => e.name).find((n) => n.startsWith('caf')) : undefined;
    report({ ready: true });
    out.picked = await settle(host.invoke('plugin:dialog|open', { defaultPath: docs + '/' + name }));
    if (typeof out.picked.ok === 'string') {
      out.read = await settle(host.invoke('plugin:fs|read_text_file', { path: out.picked.ok }));
    }
    out.alive = await host.invoke('plugin:fs|exists', { path: docs });
  } catch (error) {
    out.error = String(error);
  }
  report(out);
})();
)JS";

TEST(FileNamesEndToEnd, ANameThatIsNotUtf8IsPickedListedAndReadAgain) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  fs::path home = fs::temp_directory_path() / ("plix-file-names-e2e-" + std::to_string(getpid()));
  remove_test_folder(home);
  const fs::path docs = home / "home/Documents";
  fs::create_directories(docs);
  // The escape ends at the dot, which is no hex digit, so the name holds the single byte E9. On
  // its own that byte is not valid UTF-8. The content is what the page must read back at the end.
  std::ofstream(docs / "caf\xe9.png") << "photo of the cafe";
  fs::path probe = home / "probe.js";
  // The folder is pasted into a single-quoted JavaScript string, so its path must hold no quote or
  // backslash.
  std::ofstream(probe) << replaced(kProbe, "@DOCS@", docs.string());
  {
    Program program(home, probe);
    auto until = Clock::now() + kPatience;
    VirtualDisplay display;
    auto window = display.find("PLIX CARDWRIGHT", until);
    ASSERT_TRUE(window) << "the window did not appear";
    // Only the arrival of this line matters; its content is not looked at. It cannot wait for the
    // pick, which the test has yet to make.
    auto ready = program.read_line(until);
    ASSERT_TRUE(ready) << "the page sent no report";
    std::vector<Window> dialogs;
    while (Clock::now() < until && (dialogs = display.dialogs_of(*window)).empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Exactly one, since the key press below goes to the first dialog found.
    ASSERT_EQ(dialogs.size(), 1u) << "the chooser did not open";
    // The chooser stands at the file: Return opens it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    save_screenshot(display.x, dialogs[0], fs::path(PLIX_ARTIFACTS) / "file-names-chooser.png");
    display.focus(dialogs[0]);
    display.press(XK_Return);
    auto line = program.read_line(until);
    ASSERT_TRUE(line) << "no answer after the pick; the program's exit status: "
                      << program.wait_exit(Clock::now() + std::chrono::seconds(5)).value_or(-1);
    json out = json::parse(*line, nullptr, false);
    SCOPED_TRACE(out.dump());
    EXPECT_FALSE(out.contains("error"));
    // Byte E9 travels as U+10FFE9.
    const std::string carried = "caf\xf4\x8f\xbf\xa9.png";
    ASSERT_TRUE(out["listed"].contains("ok"));
    // The test put a single file in this folder, so the first entry must be it.
    EXPECT_EQ(out["listed"]["ok"][0]["name"], carried);
    // Comparing the whole object makes an "err" answer fail too, with its text in the message.
    EXPECT_EQ(out["picked"], (json{{"ok", (docs / carried).string()}}));
    // The page passes the picked text back unchanged, so this content can only come from the file
    // if the host turns U+10FFE9 into byte E9 again.
    EXPECT_EQ(out["read"], (json{{"ok", "photo of the cafe"}}));
    EXPECT_EQ(out["alive"], true);
  }
  remove_test_folder(home);
}

}  // namespace
