// Starts the real program in the virtual display the test runs in (in_virtual_display.sh) and checks what a
// user relies on: the window, the page from the embedded files, the command bridge, local
// storage across a restart, and a clean exit when the window is closed.
#include <gtest/gtest.h>

#include <iterator>
#include <nlohmann/json.hpp>
#include <random>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// Each test fills the placeholders of a page script, writes it into the test's folder, starts the
// program with it and compares the JSON line the page prints with the expected answers and with
// the files on disk. The fixture holds that folder and the paths the scripts name. The order
// matters: the script must be on disk before the program starts, and the main window is closed
// after the page's last report, because closing it ends the process whose exit code is then
// checked. Two runs in one test share the folder, which is how the restart is tested.
constexpr auto kPatience = kLongestWait;

// The page-side half of the test: runs in the page (automation on request only) and reports
// what it saw as one JSON line on the program's standard output.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const settle = (p) => p.then((v) => ({ ok: v }), (e) => ({ err: e }));
  const out = { origin: location.origin, title: document.title, bridge: typeof window.__PLIX_HOST__ };
  try {
    if (document.readyState !== 'complete') {
      await new Promise((resolve) => addEventListener('load', resolve, { once: true }));
    }
    for (const end = Date.now() + 600000; Date.now() < end && !document.getElementById('root')?.childElementCount;) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    out.mounted = document.getElementById('root')?.childElementCount > 0;
    const host = window.__PLIX_HOST__;
    out.notFound = await settle(host.invoke('save_File', { path: '/tmp/x', content: [] }));
    out.argError = await settle(host.invoke('read_text_file', {}));
    out.read = await settle(host.invoke('read_text_file', { path: '@READ_PATH@' }));
    out.plugin = await settle(host.invoke('plugin:fs|write_file', { path: '@OUTSIDE@', data: '' }));
    out.stored = localStorage.getItem('plix-e2e');
    localStorage.setItem('plix-e2e', '@TOKEN@');
    const missing = await fetch('/no/such/page');
    out.fallbackType = missing.headers.get('content-type');
    out.fallbackIsStartPage = (await missing.text()).includes('id="root"');
    location.href = 'https://example.com/';
    await new Promise((resolve) => setTimeout(resolve, 300));
    out.originAfterNavigation = location.origin;
  } catch (error) {
    out.error = String(error);
  }
  report(out);
})();
)JS";

// The plug-ins as the page reaches them in the real window: the file system under Documents,
// the scopes and grants refusing, and message boxes that do not hold up the page's script.
constexpr const char* kPluginProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const settle = (p) => p.then((v) => ({ ok: v }), (e) => ({ err: e }));
  const out = {};
  try {
    const host = window.__PLIX_HOST__;
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    const folder = docs + '/PLIX CARDWRIGHT/Generated Cards';
    const file = folder + '/rec_1_Front.png';
    out.documents = docs;
    out.mkdir = await settle(host.invoke('plugin:fs|mkdir', { path: folder, options: { recursive: true } }));
    out.write = await settle(host.invoke('plugin:fs|write_file', { path: file, data: btoa('PNG card') }));
    out.list = await settle(host.invoke('plugin:fs|read_dir', { path: folder }));
    out.read = await settle(host.invoke('plugin:fs|read_file', { path: file }).then(atob));
    out.remove = await settle(host.invoke('plugin:fs|remove', { path: file }));
    out.existsAfter = await settle(host.invoke('plugin:fs|exists', { path: file }));
    out.outside = await settle(host.invoke('plugin:fs|write_text_file', { path: '@OUTSIDE@', data: 'x' }));
    // Long arguments travel beside the call's JSON text: 5 MB of bytes as base64, and a long
    // text with escapes, characters beyond ASCII and NUL, both back unchanged.
    const big = new Uint8Array(5 * 1024 * 1024);
    for (let i = 0; i < big.length; i++) big[i] = (i * 7 + (i >> 12)) & 255;
    let binary = '';
    for (let i = 0; i < big.length; i += 32768) binary += String.fromCharCode(...big.subarray(i, i + 32768));
    const bigText = btoa(binary);
    const bigFile = folder + '/big.bin';
    out.bigWrite = await settle(host.invoke('plugin:fs|write_file', { path: bigFile, data: bigText }));
    const bigBack = await settle(host.invoke('plugin:fs|read_file', { path: bigFile }));
    out.bigSame = bigBack.ok === bigText;
    const longText = 'caf\u00e9 \u20ac \ud83d\ude00 "quoted" \\ \n\u0000|'.repeat(8000);
    const textFile = folder + '/long.txt';
    out.textWrite = await settle(host.invoke('plugin:fs|write_text_file', { path: textFile, data: longText }));
    out.textSame = (await settle(host.invoke('plugin:fs|read_text_file', { path: textFile }))).ok === longText;
    out.bigOutside = await settle(host.invoke('plugin:fs|write_file', { path: '@OUTSIDE@', data: bigText }));
    // The same bytes as the raw body of one request under a one-time token: the same checks,
    // the same answers, the same error texts.
    const rawFile = folder + '/big-raw.bin';
    out.rawWrite = await settle(host.invokeWithBytes('plugin:fs|write_file', { path: rawFile }, big));
    out.rawSame = (await settle(host.invoke('plugin:fs|read_file', { path: rawFile }))).ok === bigText;
    out.rawOutside = await settle(host.invokeWithBytes('plugin:fs|write_file', { path: '@OUTSIDE@' }, big));
    const noFolder = folder + '/no such folder/x.bin';
    out.rawFailure = await settle(host.invokeWithBytes('plugin:fs|write_file', { path: noFolder }, big.subarray(0, 3)));
    out.base64Failure = await settle(host.invoke('plugin:fs|write_file', { path: noFolder, data: 'AAcO' }));
    // A token is spent by its first use; a second request under it, or under a token never
    // issued, or with another method, reaches nothing. Bytes sent past the bridge (without the
    // run's bridge token) are refused unread, the token spent all the same.
    const post = (token, body) => fetch('/__transfer/' + token, { method: 'POST', body })
      .then(async (response) => [response.status, await response.text()], (error) => String(error));
    const onceFile = folder + '/once.bin';
    const token = await host.invoke('plugin:fs|write_file', { path: onceFile, transfer: true });
    out.tokenShape = /^[0-9a-f]{32}$/.test(token);
    out.firstUse = await post(token, new Uint8Array([1, 2, 3]));
    out.secondUse = await post(token, new Uint8Array([9, 9]));
    out.unknownToken = await post('0'.repeat(32), new Uint8Array([9]));
    const fetched = await host.invoke('plugin:fs|write_file', { path: folder + '/fetched.bin', transfer: true });
    const hugeToken = await host.invoke('plugin:fs|write_file', { path: folder + '/huge-raw.bin', transfer: true });
    out.hugeRaw = await post(hugeToken, new Uint8Array(64 * 1024 * 1024 + 1));
    out.getUse = await fetch('/__transfer/' + fetched).then((response) => response.status, (error) => String(error));
    // Over the bridge's limit, sent past the page's own check: the host refuses it unread.
    const channel = window.webkit.messageHandlers.plix;
    const call = JSON.stringify({ cmd: 'plugin:fs|write_file', args: { path: folder + '/huge.bin' } });
    const huge = await settle(channel.postMessage({ call, bulk: { data: 'A'.repeat(64 * 1024 * 1024 + 4) } }));
    out.huge = huge.ok ?? huge;
    out.execute = await settle(host.invoke('plugin:shell|execute', { program: 'fc-list', args: [] }));
    alert('Cards are ready');
    out.afterAlert = true;
    report(out);
    // Answered only when the test closes its box.
    const answer = await settle(host.invoke('plugin:dialog|message', { message: 'Close me?', buttons: 'YesNo' }));
    report({ answer });
  } catch (error) {
    out.error = String(error);
    report(out);
  }
})();
)JS";

// Hundreds of file writes by transfer started at once, as a page saving a whole batch of cards
// may start them: the calls, each answered with a one-time token, run ahead of their bytes, and
// on a busy machine the last bytes arrive long after their token was issued. Each write must
// land whole, in its own file; none may find its token gone.
constexpr const char* kBurstProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const out = {};
  try {
    const host = window.__PLIX_HOST__;
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    const folder = docs + '/PLIX CARDWRIGHT/Generated Cards/Burst';
    await host.invoke('plugin:fs|mkdir', { path: folder, options: { recursive: true } });
    const count = @COUNT@;
    const bytesOf = (n) => {
      const bytes = new Uint8Array(@SIZE@ + n * @STEP@);
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31 + n * 7 + (i >> 9)) & 255;
      return bytes;
    };
    const writes = [];
    for (let n = 0; n < count; n++) {
      writes.push(host.invokeWithBytes('plugin:fs|write_file', { path: folder + '/card-' + n + '.bin' }, bytesOf(n)));
    }
    const answers = await Promise.allSettled(writes);
    out.resolved = answers.filter((a) => a.status === 'fulfilled' && a.value === null).length;
    out.failed = answers.flatMap((a, n) => (a.status === 'fulfilled' && a.value === null ? [] : [[n, a.reason ?? a.value]]));
  } catch (error) {
    out.error = String(error);
  }
  report(out);
})();
)JS";

// GoogleTest builds a new fixture object for each test, but the folder's name depends on the
// process alone, so tests run in one process use the same path one after another. Each must
// therefore clear it before and after itself.
class EndToEnd : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test's body from running, so no program is started without a
  // display.
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run in a virtual display (in_virtual_display.sh)";
    // The process id keeps test processes that run at the same time apart: process 4711 works in
    // plix-e2e-4711.
    home_ = fs::temp_directory_path() / ("plix-e2e-" + std::to_string(getpid()));
    // Process ids are reused, so a run that was cut short may have left this very folder. Old web
    // storage in it would break the check that a first run finds nothing stored.
    remove_test_folder(home_);
    fs::create_directories(home_);
    readable_ = home_ / "note.txt";
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before a program can look for it.
    std::ofstream(readable_) << "hello from disk";
  }
  // Runs after the body's locals are gone, so the Program destructor has already killed and reaped
  // a process that a failed check left running. A folder that still cannot be removed throws,
  // which fails the test.
  void TearDown() override { remove_test_folder(home_); }

  // The token is also part of the file name, so two runs in one test get separate scripts. The
  // values land unescaped between single quotes in the JavaScript, so the token and the paths must
  // hold no quote, backslash or line break.
  fs::path write_probe(const std::string& token) {
    fs::path probe = home_ / ("probe-" + token + ".js");
    std::ofstream(probe) << replaced(
        replaced(replaced(kProbe, "@TOKEN@", token), "@READ_PATH@", readable_.string()),
        "@OUTSIDE@", outside());
    return probe;
  }

  // One run of the program: its page's report, then the window closed by the user.
  json run_once(const std::string& token, bool check_window) {
    // The argument is evaluated before the constructor runs, so the script is complete when the
    // process starts. On an early return the destructor kills the process.
    Program program(home_, write_probe(token));
    // One deadline covers both the window and the report; the exit gets a new one below.
    auto until = Clock::now() + kPatience;
    VirtualDisplay display;
    EXPECT_NE(display.x, nullptr);
    auto window = display.find("PLIX CARDWRIGHT", until);
    EXPECT_TRUE(window) << "the window did not appear";
    // The ASSERT macros return nothing and so cannot be used in a function that answers a value;
    // hence an EXPECT and a return by hand. The caller gets a null report, and its own comparisons
    // then fail too.
    if (!window) return {};
    if (check_window) {
      XWindowAttributes attributes;
      XGetWindowAttributes(display.x, *window, &attributes);
      // X11 gives the size without the window's border.
      EXPECT_EQ(attributes.width, 1280);
      EXPECT_EQ(attributes.height, 800);
    }
    auto line = program.read_line(until);
    EXPECT_TRUE(line) << "the page sent no report";
    // With exceptions off, a line that is not JSON becomes a discarded value instead of a throw
    // here, and a missing line becomes null. Either way the window is still closed and the exit
    // checked.
    json report = line ? json::parse(*line, nullptr, false) : json();
    display.close(*window);
    // A timeout gives an empty optional, which differs from 0. Death by a signal gives 128 plus
    // its number, so a segmentation fault (11) shows as 139.
    EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0)
        << "closing the window ends the program with exit code 0";
    return report;
  }

  // A path in no file-system scope.
  std::string outside() const { return (home_ / "outside.bin").string(); }

  // The program's home, config, data, cache and temporary folders are subfolders of this one. What
  // lies directly in it, such as note.txt and outside.bin, is therefore not under Documents.
  fs::path home_;
  fs::path readable_;
};

TEST_F(EndToEnd, WindowPageBridgeStorageAndClose) {
  // A random value shows that the second run reads what this first run stored, not a value left
  // from elsewhere.
  std::string token = "token-" + std::to_string(std::random_device()());
  // The page reads the stored value before it writes its own, so this run reports what was there
  // before and leaves the token for the next.
  json first = run_once(token, true);
  // Prints the whole report with each failure below, since one failed step in the page often
  // explains several.
  SCOPED_TRACE(first.dump());
  // Refused calls are caught one by one and reported as `err`; `error` appears when something else
  // threw, and the steps after that point are then absent from the report.
  EXPECT_FALSE(first.contains("error"));
  EXPECT_EQ(first["origin"], "plix://localhost");
  EXPECT_EQ(first["title"], "PLIX CARDWRIGHT | Premium Bulk Printing");
  // JavaScript's typeof gives "object" for null as well; the answered calls below show that there
  // is a real object behind the name.
  EXPECT_EQ(first["bridge"], "object");
  EXPECT_EQ(first["mounted"], true) << "the module script ran: it was served as JavaScript";
  // The capital F is deliberate: command names must match exactly. The nested braces build the
  // object {"err": ...}, and the parentheses keep the macro from splitting its arguments at the
  // comma inside them.
  EXPECT_EQ(first["notFound"], (json{{"err", "Command save_File not found"}}));
  EXPECT_EQ(first["argError"],
            (json{{"err",
                   "invalid args `path` for command `read_text_file`: command read_text_file "
                   "missing required key path"}}));
  // The host command ran and its answer came back: the text, or the scope's refusal.
  const json& read = first["read"];
  const json read_ok = {{"ok", "hello from disk"}};
  const json read_refused = {{"err", "forbidden path: " + readable_.string()}};
  // The path must match in the refusal too, so a general error does not pass.
  EXPECT_TRUE(read == read_ok || read == read_refused) << read;
  EXPECT_EQ(first["plugin"], (json{{"err", "forbidden path: " + outside()}}));
  // localStorage answers null for an unknown key. A field missing from the report reads as null as
  // well, so this check leans on the one for `error` above.
  EXPECT_EQ(first["stored"], nullptr);
  EXPECT_EQ(first["fallbackType"], "text/html");
  // The start page is recognised by its root element: an unknown path is answered with that page
  // rather than with an error.
  EXPECT_EQ(first["fallbackIsStartPage"], true);
  // The page asked to go to another site and waited 300 ms. Had the navigation gone through, the
  // page and its script would have been replaced before the report.
  EXPECT_EQ(first["originAfterNavigation"], "plix://localhost");

  // The same folder with a new process, so the value can come from disk alone. The window's size
  // was checked in the first run.
  json second = run_once("second", false);
  EXPECT_EQ(second["stored"], token) << "local storage survives a restart";
}

TEST_F(EndToEnd, PluginsWithinTheGrantsAndNonBlockingMessageBoxes) {
  fs::path probe = home_ / "plugin-probe.js";
  // The probe reports twice: once after the alert and before the question, and again when the
  // question is answered. The test must read the lines in that order.
  std::ofstream(probe) << replaced(kPluginProbe, "@OUTSIDE@", outside());
  Program program(home_, probe);
  // Shared by the window, the first report and the message boxes; the answer and the exit get
  // deadlines of their own.
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";

  auto line = program.read_line(until);
  ASSERT_TRUE(line) << "the page sent no report";
  json report = json::parse(*line, nullptr, false);
  SCOPED_TRACE(report.dump());
  const fs::path documents = home_ / "home/Documents";
  EXPECT_EQ(report["documents"], documents.string());
  // JSON.stringify drops undefined fields, so an undefined answer would arrive as {}. This
  // therefore requires a real null from the host.
  EXPECT_EQ(report["mkdir"], (json{{"ok", nullptr}}));
  EXPECT_EQ(report["write"], (json{{"ok", nullptr}}));
  ASSERT_TRUE(report["list"]["ok"].is_array());
  // Listed after the write and before the removal, in a folder new to this test, so the card is
  // the sole entry.
  ASSERT_EQ(report["list"]["ok"].size(), 1u);
  EXPECT_EQ(report["list"]["ok"][0]["name"], "rec_1_Front.png");
  // U+0089 first, as a PNG starts with the byte 0x89.
  EXPECT_EQ(report["read"], (json{{"ok", "\xC2\x89PNG card"}}));
  EXPECT_EQ(report["remove"], (json{{"ok", nullptr}}));
  EXPECT_EQ(report["existsAfter"], (json{{"ok", false}}));
  EXPECT_TRUE(fs::is_directory(documents / "PLIX CARDWRIGHT/Generated Cards"));
  // Looks at the disk itself, so the host's own "exists" answer is not the sole evidence.
  EXPECT_FALSE(fs::exists(documents / "PLIX CARDWRIGHT/Generated Cards/rec_1_Front.png"));
  EXPECT_EQ(report["outside"], (json{{"err", "forbidden path: " + outside()}}));
  EXPECT_FALSE(fs::exists(outside()));
  // The text differs from the "not found" of an unknown command: this one is refused for want of a
  // grant.
  EXPECT_EQ(report["execute"], (json{{"err", "Command plugin:shell|execute not allowed by ACL"}}));
  // 5 MiB is 5242880 bytes, which makes 6990508 characters of base64.
  EXPECT_EQ(report["bigWrite"], (json{{"ok", nullptr}}));
  EXPECT_EQ(report["bigSame"], true) << "5 MB did not come back byte for byte";
  {
    // Reads the file without the host, so a fault that writing and reading share, and that would
    // cancel out in the round trip, still shows.
    std::ifstream in(documents / "PLIX CARDWRIGHT/Generated Cards/big.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 5u * 1024 * 1024);
    bool same = true;
    for (std::size_t i = 0; i < bytes.size() && same; ++i) {
      // The page's formula again. i * 7 alone repeats every 256 bytes; the shifted term makes
      // neighbouring 4096-byte blocks differ: byte 0 is 0, byte 4096 is (28672 + 1) & 255 = 1. A
      // block written in its neighbour's place is thus noticed.
      same = static_cast<unsigned char>(bytes[i]) == ((i * 7 + (i >> 12)) & 255);
    }
    EXPECT_TRUE(same) << "the file on disk differs from the page's bytes";
  }
  EXPECT_EQ(report["textWrite"], (json{{"ok", nullptr}}));
  EXPECT_EQ(report["textSame"], true);
  EXPECT_EQ(report["bigOutside"], (json{{"err", "forbidden path: " + outside()}}));
  EXPECT_EQ(report["rawWrite"], (json{{"ok", nullptr}}));
  // The file written from raw bytes is read back as base64 and compared with the text of the first
  // transfer, so both ways must store the same content.
  EXPECT_EQ(report["rawSame"], true) << "5 MB sent raw did not come back byte for byte";
  {
    std::ifstream in(documents / "PLIX CARDWRIGHT/Generated Cards/big-raw.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 5u * 1024 * 1024);
    bool same = true;
    for (std::size_t i = 0; i < bytes.size() && same; ++i) {
      same = static_cast<unsigned char>(bytes[i]) == ((i * 7 + (i >> 12)) & 255);
    }
    EXPECT_TRUE(same) << "the file on disk differs from the page's raw bytes";
  }
  EXPECT_EQ(report["rawOutside"], (json{{"err", "forbidden path: " + outside()}}));
  // Must come first: two missing answers would both be null and pass the comparison below as
  // equal.
  ASSERT_TRUE(report["base64Failure"]["err"].is_string());
  // Both calls carry the same three bytes: the pattern starts 0, 7, 14, which is AAcO in base64.
  // What is left to differ is the way they travel, and the error text must not depend on it.
  EXPECT_EQ(report["rawFailure"], report["base64Failure"]);
  EXPECT_EQ(report["tokenShape"], true);
  const std::string past_the_bridge =
      "plugin:fs|write_file: refused: the bytes must come through the page's bridge, as a typed array";
  // A number followed by a text makes a JSON array here, the [status, body] pair that the probe's
  // `post` returns.
  EXPECT_EQ(report["firstUse"], (json{403, past_the_bridge}));
  // The first request was refused, yet it spent the token, so this one meets an unknown token: 404
  // and not 403.
  EXPECT_EQ(report["secondUse"], (json{404, "not found"})) << "a used token was accepted";
  EXPECT_EQ(report["unknownToken"], (json{404, "not found"}));
  // This token was issued and not used before, so the refusal is due to the GET method.
  EXPECT_EQ(report["getUse"], 404);
  // One byte over 64 MiB, yet the answer is the same as for three bytes: the missing bridge token
  // decides, not the size.
  EXPECT_EQ(report["hugeRaw"], (json{403, past_the_bridge}));
  EXPECT_FALSE(fs::exists(documents / "PLIX CARDWRIGHT/Generated Cards/huge-raw.bin"));
  EXPECT_FALSE(fs::exists(documents / "PLIX CARDWRIGHT/Generated Cards/once.bin"))
      << "bytes sent past the bridge, or a second use of a token, wrote the file";
  EXPECT_FALSE(fs::exists(documents / "PLIX CARDWRIGHT/Generated Cards/fetched.bin"));
  // The probe unwraps an answer that came back as resolved and keeps a rejection as it is, so both
  // forms end up with `err` at this level.
  ASSERT_TRUE(report["huge"]["err"].is_string()) << "an oversize call was not refused";
  const std::string refusal = report["huge"]["err"];
  // The message's own size is left open, as it counts more than the data: the data alone is
  // 67108868 characters, four over the limit.
  EXPECT_TRUE(refusal.starts_with("call refused: message of ") &&
              refusal.ends_with(" bytes exceeds the limit of 67108864 bytes"))
      << refusal;
  EXPECT_FALSE(fs::exists(documents / "PLIX CARDWRIGHT/Generated Cards/huge.bin"));
  EXPECT_EQ(report["afterAlert"], true) << "the alert held up the page's script";

  // The alert's box and the question's box stand over the window at the same time: neither
  // waited for the other.
  std::vector<Window> boxes;
  // The assignment in the condition keeps the latest list, so after a timeout the assertion below
  // sees what was really there.
  while (Clock::now() < until && (boxes = display.dialogs_of(*window)).size() < 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(boxes.size(), 2u) << "the message boxes did not appear";
  // Closed as the user would: only the box on top takes the close, then the one under it.
  while (Clock::now() < until && !(boxes = display.dialogs_of(*window)).empty()) {
    for (Window box : boxes) display.close(box);
    // Gives the program time to take a box down before the windows are listed again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(boxes.empty()) << "a message box did not close";
  // Waits for the second report, which the page sends once the question's box is gone.
  auto answer = program.read_line(Clock::now() + kPatience);
  ASSERT_TRUE(answer) << "closing the question's box did not answer the page";
  // Closing a Yes/No box without choosing counts as No.
  EXPECT_EQ(json::parse(*answer, nullptr, false), (json{{"answer", {{"ok", "No"}}}}));

  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

TEST_F(EndToEnd, ThreeHundredWritesByTransferStartedAtOnceAllLandWhole) {
  // At least 64 KiB each, each of its own length and bytes: a write that landed in another's
  // file, or short, shows.
  constexpr int kCount = 300;
  // Together with the step, card 0 has 65536 bytes and card 299 has 65536 + 299 * 97 = 94539,
  // about 24 MB for the whole batch.
  constexpr std::size_t kSize = 64 * 1024;
  constexpr std::size_t kStep = 97;
  fs::path probe = home_ / "burst-probe.js";
  // The page's sizes come from the same constants as the check on disk, so changing one here
  // changes both sides.
  std::string script = replaced(kBurstProbe, "@COUNT@", std::to_string(kCount));
  script =
      replaced(replaced(script, "@SIZE@", std::to_string(kSize)), "@STEP@", std::to_string(kStep));
  std::ofstream(probe) << script;
  Program program(home_, probe);
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";

  auto line = program.read_line(until);
  ASSERT_TRUE(line) << "the page sent no report";
  json report = json::parse(*line, nullptr, false);
  EXPECT_FALSE(report.contains("error")) << report.dump();
  // The page counts a write when it was fulfilled with null; another answer lands in `failed`
  // beside its number.
  EXPECT_EQ(report["resolved"], kCount) << "not every write resolved";
  // An explicit empty array, because a default json value is null and would not equal the page's
  // [].
  EXPECT_EQ(report["failed"], json::array())
      << "each write that did not resolve: [its number, its answer]";

  const fs::path folder = home_ / "home/Documents/PLIX CARDWRIGHT/Generated Cards/Burst";
  ASSERT_TRUE(fs::is_directory(folder));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
  // An exact count, so a stray file left beside the cards fails the test as a missing one does.
  EXPECT_EQ(files, kCount);
  for (int n = 0; n < kCount; ++n) {
    const std::string bytes = read_file(folder / ("card-" + std::to_string(n) + ".bin"));
    const std::size_t size = kSize + static_cast<std::size_t>(n) * kStep;
    // An unreadable file reads as empty and fails here. The assertion also guards the loop, which
    // indexes up to the expected size.
    ASSERT_EQ(bytes.size(), size) << "card-" << n << ".bin";
    bool same = true;
    for (std::size_t i = 0; i < size && same; ++i) {
      // Byte 512 of card 1 is (15872 + 7 + 1) & 255 = 8. The card's part repeats after 256 cards,
      // so cards 0 and 256 hold the same pattern, but their lengths, 65536 and 90368, tell them
      // apart.
      same = static_cast<unsigned char>(bytes[i]) == ((i * 31 + n * 7 + (i >> 9)) & 255);
    }
    EXPECT_TRUE(same) << "card-" << n << ".bin differs from the page's bytes";
  }

  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

}  // namespace
