// The program under attack from its own page: a deeply nested call, frames that try to reach
// the host, and the page's process killed under it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// The test writes a probe script into a fresh folder, starts the real program with it and reads
// one JSON line for each load of the page. The marker file that the first load writes is the state
// the two loads share: while it is absent the probe runs its attempts, and once it exists the
// probe sends the short second report. Between the two reads the test kills the web processes that
// web_processes_of finds, so the second line can come only from a page loaded again.
constexpr auto kPatience = kLongestWait;

// Runs in the page at every load. The first load probes and reports; after the page's
// process was killed, the page comes back, and its probe reports that a call is answered.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const host = window.__PLIX_HOST__;
  const settle = (p) => p.then((ok) => ({ ok }), (err) => ({ err: String(err) }));
  const docs = '@DOCS@';
  const marker = docs + '/first-load.txt';
  try {
    if (await host.invoke('plugin:fs|exists', { path: marker })) {
      report({ back: true, answered: await settle(host.invoke('plugin:fs|read_text_file', { path: marker })) });
      return;
    }
    await host.invoke('plugin:fs|write_text_file', { path: marker, data: 'first' });
    const out = {};
    let nested = 'x';
    for (let i = 0; i < 64; ++i) nested = [nested];
    out.nested = await settle(host.invoke('plugin:fs|exists', { path: nested }));
    out.afterNested = await settle(host.invoke('plugin:fs|exists', { path: marker }));
    // What a frame holding the message handler could send: everything but the page's token.
    const channel = window.webkit.messageHandlers.plix;
    const call = JSON.stringify({ cmd: 'plugin:fs|write_text_file', args: { path: docs + '/direct.txt', data: 'x' } });
    out.direct = await settle(channel.postMessage({ call }));
    out.guessed = await settle(channel.postMessage({ call, token: '0'.repeat(32) }));
    // Frames of each kind try the page's bridge and the handler itself.
    const attempt = (name) => `<script>
      const call = JSON.stringify({ cmd: 'plugin:fs|write_text_file', args: { path: '${docs}/${name}-handler.txt', data: 'x' } });
      try { parent.__PLIX_HOST__.invoke('plugin:fs|write_text_file', { path: '${docs}/${name}-bridge.txt', data: 'x' }); } catch (e) {}
      try { window.webkit.messageHandlers.plix.postMessage({ call }); } catch (e) {}
      try { parent.postMessage('${name} ran', '*'); } catch (e) {}
    </scr` + `ipt>`;
    const ran = [];
    window.addEventListener('message', (event) => ran.push(String(event.data)));
    const frames = {
      srcdoc: (f) => { f.srcdoc = attempt('srcdoc'); },
      data: (f) => { f.src = 'data:text/html,' + encodeURIComponent(attempt('data')); },
      blob: (f) => { f.src = URL.createObjectURL(new Blob([attempt('blob')], { type: 'text/html' })); },
      written: (f) => { document.body.appendChild(f); f.contentDocument.open(); f.contentDocument.write(attempt('written')); f.contentDocument.close(); },
    };
    for (const [name, load] of Object.entries(frames)) {
      const frame = document.createElement('iframe');
      load(frame);
      if (!frame.isConnected) document.body.appendChild(frame);
    }
    // The blank frame the card capture and printing write into still works.
    const blank = document.createElement('iframe');
    document.body.appendChild(blank);
    blank.contentDocument.open();
    blank.contentDocument.write('<!DOCTYPE html><html><body><div id="card" style="width:40px">card</div></body></html>');
    blank.contentDocument.close();
    out.blankFrame = blank.contentDocument.getElementById('card').offsetWidth;
    await new Promise((resolve) => setTimeout(resolve, 1500));
    out.framesRan = ran;
    out.written = (await host.invoke('plugin:fs|read_dir', { path: docs })).map((e) => e.name).sort();
    report(out);
  } catch (error) {
    report({ error: String(error) });
  }
})();
)JS";

// The program's web processes: its descendants named as WebKit names them.
std::vector<pid_t> web_processes_of(pid_t program) {
  // Both maps are filled in one pass over /proc before any ancestry is walked, because a child may
  // be listed before its parent.
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, std::string> name;
  DIR* proc = opendir("/proc");
  // If /proc cannot be opened the loop does not run and the result is empty, which the caller's
  // ASSERT turns into a failure.
  for (dirent* entry; proc && (entry = readdir(proc));) {
    // Names that are not numbers, such as "self" or "meminfo", give 0 here and are skipped.
    pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    // A process may end between the listing and this read. The text is then empty, has no
    // parentheses, and the entry is skipped.
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or parentheses, so the end
    // is searched from the right.
    auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    name[pid] = text.substr(open + 1, close - open - 1);
    // The state letter and the parent's id follow the name. In "42 (sh) S 7 42", close + 4 steps
    // over ") S " to "7", and atoi stops at the next space.
    parent[pid] = std::atoi(text.substr(close + 4).c_str());
  }
  if (proc) closedir(proc);
  std::vector<pid_t> found;
  for (const auto& [pid, comm] : name) {
    // Linux cuts this name to 15 characters, so the 16 letters of "WebKitWebProcess" arrive
    // without the last "s".
    if (!comm.starts_with("WebKitWebProces")) continue;
    // Climbs from parent to parent, so a web process counts even when helper processes stand
    // between it and the program. An id not seen in the pass reads as 0 and ends the climb. That
    // lookup inserts into parent, which is harmless to the loop because it iterates over name.
    for (pid_t up = parent[pid]; up > 1; up = parent[up]) {
      if (up == program) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

TEST(HardeningEndToEnd, NestedCallsFramesAndAKilledPage) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  // The process id keeps parallel runs apart. The folder is emptied first because a marker left
  // from an earlier run would send the first load straight into the second report.
  fs::path home = fs::temp_directory_path() / ("plix-hardening-e2e-" + std::to_string(getpid()));
  remove_test_folder(home);
  fs::create_directories(home);
  const fs::path docs = home / "home/Documents";
  fs::path probe = home / "probe.js";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(probe) << replaced(kProbe, "@DOCS@", docs.string());
  {
    // The inner block ends the program's and the display's lifetimes before the folder they work
    // in is removed.
    Program program(home, probe);
    auto until = Clock::now() + kPatience;
    VirtualDisplay display;
    auto window = display.find("PLIX CARDWRIGHT", until);
    ASSERT_TRUE(window) << "the window did not appear";
    auto line = program.read_line(until);
    ASSERT_TRUE(line) << "the page sent no report";
    // Exceptions are off: a malformed line becomes a discarded value, which the trace below shows
    // as such.
    json first = json::parse(*line, nullptr, false);
    SCOPED_TRACE(first.dump());
    EXPECT_FALSE(first.contains("error"));
    // The path is a string wrapped in 64 arrays. The extra parentheses keep the macro from
    // splitting the braces at their comma.
    EXPECT_EQ(first["nested"], (json{{"err", "call refused: malformed bridge message"}}));
    // An ordinary call right after the nested one is still answered, so the refusal cost neither
    // the host nor the bridge.
    EXPECT_EQ(first["afterNested"], (json{{"ok", true}}));
    // On this route the handler's promise resolves with the refusal as its value, so the probe's
    // settle files it under "ok" with "err" inside.
    const json not_the_page = {
        {"err", "call refused: only the application's own page in the window main may call the host"}};
    // Sent past the bridge script, the refusal comes back as the answer envelope itself.
    EXPECT_EQ(first["direct"]["ok"], not_the_page);
    // A wrong token gets the same answer as no token, so the reply does not tell the two apart.
    EXPECT_EQ(first["guessed"]["ok"], not_the_page);
    // Each frame's script would post its name to the page. The listener is in place before the
    // first frame is added, and the probe waits 1.5 s before it reports.
    EXPECT_EQ(first["framesRan"], json::array()) << "a frame's script ran";
    // The div is styled 40px wide; measuring it shows that markup written into a blank frame is
    // still laid out.
    EXPECT_EQ(first["blankFrame"], 40);
    // No frame wrote anything: only the page's own marker is there.
    EXPECT_EQ(first["written"], (json{"first-load.txt"}));
    save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / "hardening-before-kill.png");

    // Looked up after the first report, when the page's process is sure to have started.
    auto web = web_processes_of(program.pid());
    ASSERT_FALSE(web.empty()) << "no web process found";
    for (pid_t pid : web) kill(pid, SIGKILL);
    // A new deadline, since the first one may be nearly used up by the start of the program.
    auto back = program.read_line(Clock::now() + kPatience);
    ASSERT_TRUE(back) << "the page did not come back";
    json second = json::parse(*back, nullptr, false);
    // Comparing the whole object also rejects an extra "error" key. "first" is the text the first
    // load wrote, so the answer really came from the file.
    EXPECT_EQ(second, (json{{"back", true}, {"answered", {{"ok", "first"}}}}));
    // The user is told, once, in a box over the window.
    auto boxes = display.dialogs_of(*window);
    // The box and the page's return come in no fixed order, so this polls for up to 5 s (50 times
    // 100 ms). If no box appears, the count below is 0 and fails.
    for (int i = 0; i < 50 && boxes.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      boxes = display.dialogs_of(*window);
    }
    EXPECT_EQ(boxes.size(), 1u);
    save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / "hardening-after-kill.png");
    // The box is left standing: closing the window under it must still end the program with exit
    // code 0.
    display.close(*window);
    EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
  }
  remove_test_folder(home);
}

}  // namespace
