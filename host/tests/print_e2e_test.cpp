// Printing in the real program under the virtual display: the print sheets' fixture (the print
// center's sheets, print buttons and back-side prompt, built by `make test-host` into
// build/print-driver/) runs over the application's page. The both-sides button opens the GTK
// print dialog over the window, the back-side prompt comes up only once that dialog has closed,
// and continuing opens the dialog for the back; a print into a PDF file (tests only) holds the
// sheets' pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

constexpr auto kPatience = std::chrono::seconds(30);

// The page-side half: mounts the fixture with plain test cards, reports a heartbeat every
// 100 ms (so the test sees whether the page's script runs while a print dialog is open), the
// side of each print document, the prompt, and the end of each print.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.includes(text));
  try {
    if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
    const p = window.plixPrint;
    const plain = { orientation: 'portrait', front: { bg: '#ffffff', elements: [] }, back: { bg: '#ffffff', elements: [] } };
    p.mount({ layout: 'a4-grid', records: p.plainCardRecords(@COUNT@), design: plain, show: 'offscreen', detectedOrientation: 'portrait' });
    await until(() => p.state()?.recordCount === @COUNT@);
    const finished = () => window.__PLIX_PRINTS_FINISHED__ || 0;
    let beat = 0;
    setInterval(() => report({ beat: beat++, prompt: p.state().promptOpen, finished: finished() }), 100);
    let frames = 0;
    new MutationObserver(() => {
      const frame = document.getElementById('printWindow');
      if (!frame || frame.dataset.seen) return;
      frame.dataset.seen = String(++frames);
      until(() => frame.contentDocument?.querySelector('.printable-root')).then(() => {
        const root = frame.contentDocument.querySelector('.printable-root');
        report({ printing: root.dataset.side, pages: root.querySelectorAll('.print-page').length, title: document.title });
      });
    }).observe(document.body, { childList: true });
    report({ ready: true, pageCount: p.state().geometry.pageCount });

    if ('@MODE@' === 'file') {
      button('Single Side (Front)').click();
      await until(() => finished() >= 1);
      report({ fileDone: true });
      return;
    }
    button('Both Sides').click();
    await until(() => p.state().promptOpen);
    const prompt = document.querySelector('[role="dialog"]');
    report({ prompt: true, text: prompt.textContent, finished: finished() });
    button('Continue: Print Back Side').click();
    await until(() => finished() >= 2);
    await new Promise((r) => setTimeout(r, 200));
    report({ done: true, promptAfterBack: p.state().promptOpen });
  } catch (error) {
    report({ error: String(error) });
  }
})();
)JS";

class Printing : public ::testing::Test {
 protected:
  // One connection held for the whole run: the virtual display resets itself when its last
  // client leaves, and a test that starts during that reset cannot open it.
  static void SetUpTestSuite() { keep_display_ = XOpenDisplay(nullptr); }
  static void TearDownTestSuite() {
    if (keep_display_) XCloseDisplay(keep_display_);
  }
  static inline ::Display* keep_display_ = nullptr;

  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run in a virtual display (in_virtual_display.sh)";
    ASSERT_TRUE(fs::exists(PLIX_PRINT_DRIVER))
        << PLIX_PRINT_DRIVER << " is missing: build it with make test-host "
        << "(cd ui && node browsertest/printFixtureBuild.js driver)";
    home_ = fs::temp_directory_path() / ("plix-print-e2e-" + std::to_string(getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }

  // The fixture's driver followed by the probe, as one automation script.
  fs::path write_probe(const std::string& mode, int count) {
    std::ifstream in(PLIX_PRINT_DRIVER);
    std::string driver((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::path probe = home_ / ("print-probe-" + mode + ".js");
    std::ofstream(probe) << driver << "\n"
                         << replaced(replaced(kProbe, "@MODE@", mode), "@COUNT@",
                                     std::to_string(count));
    return probe;
  }

  // The next report that is not a heartbeat; heartbeats seen meanwhile are counted.
  std::optional<json> next_event(Program& program, Clock::time_point until, int* beats = nullptr,
                                 bool* prompt_seen = nullptr) {
    while (auto line = program.read_line(until)) {
      json report = json::parse(*line, nullptr, false);
      if (report.is_discarded()) continue;
      if (report.contains("beat")) {
        if (beats) ++*beats;
        if (prompt_seen && report["prompt"] == true) *prompt_seen = true;
        continue;
      }
      return report;
    }
    return std::nullopt;
  }

  // The dialogs standing over the window, waited for; the page's reports meanwhile are kept.
  std::vector<Window> wait_dialogs(VirtualDisplay& display, Window window, Program& program,
                                   Clock::time_point until, bool* prompt_seen,
                                   std::vector<json>& events) {
    std::vector<Window> dialogs;
    while (Clock::now() < until && (dialogs = display.dialogs_of(window)).empty()) {
      auto event =
          next_event(program, Clock::now() + std::chrono::milliseconds(50), nullptr, prompt_seen);
      if (event) events.push_back(*event);
    }
    return dialogs;
  }

  fs::path home_;
};

TEST_F(Printing, BothSidesOpensTheDialogThenThePromptThenTheBackDialog) {
  Program program(home_, write_probe("dialog", 3));
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";
  auto ready = next_event(program, until);
  ASSERT_TRUE(ready) << "the page sent no report";
  ASSERT_EQ((*ready)["ready"], true) << ready->dump();
  EXPECT_EQ((*ready)["pageCount"], 1);

  // The front job: its print dialog stands over the window; the prompt waits for it.
  bool prompt_seen = false;
  std::vector<json> while_open;
  auto dialogs = wait_dialogs(display, *window, program, until, &prompt_seen, while_open);
  ASSERT_EQ(dialogs.size(), 1u) << "the front job's print dialog did not open over the window";
  int beats = 0;
  auto open_until = Clock::now() + std::chrono::milliseconds(1500);
  while (auto event = next_event(program, open_until, &beats, &prompt_seen)) {
    while_open.push_back(*event);
  }
  // Recorded, not required: WebKit lets the page's script run on while the dialog is open.
  RecordProperty("page_script_runs_while_print_dialog_open", beats > 0 ? "yes" : "no");
  std::printf("page script ran while the print dialog was open: %s (%d heartbeats in 1.5 s)\n",
              beats > 0 ? "yes" : "no", beats);
  EXPECT_FALSE(prompt_seen) << "the back-side prompt came up while the front dialog was open";
  bool front_printing = false;
  for (const json& event : while_open) {
    EXPECT_FALSE(event.contains("prompt")) << event.dump();
    if (event.contains("printing")) front_printing = event["printing"] == "front";
  }
  EXPECT_TRUE(front_printing) << "the first print document was not the front sheet";
  ASSERT_EQ(display.dialogs_of(*window).size(), 1u);
  save_screenshot(display.x, dialogs.front(), fs::path(PLIX_ARTIFACTS) / "print-dialog-front.png");
  display.close(dialogs.front());  // cancelled, as the user would

  std::optional<json> prompt;
  while ((prompt = next_event(program, until)) && !prompt->contains("prompt")) {
    EXPECT_FALSE(prompt->contains("error")) << prompt->dump();
    if (prompt->contains("printing")) {
      EXPECT_EQ((*prompt)["printing"], "front");
    }
  }
  ASSERT_TRUE(prompt) << "closing the front dialog did not bring the back-side prompt up";
  EXPECT_TRUE(display.dialogs_of(*window).empty());
  EXPECT_EQ((*prompt)["finished"], 1) << "the prompt came before the front print was over";
  const std::string text = (*prompt)["text"];
  EXPECT_NE(text.find("Front Side Printed Successfully!"), std::string::npos) << text;
  EXPECT_NE(text.find("Step 1 of 2 Complete (1 sheet printed)."), std::string::npos) << text;

  // Continuing opens the dialog for the back sheet.
  std::vector<json> before_back;
  dialogs = wait_dialogs(display, *window, program, until, nullptr, before_back);
  ASSERT_EQ(dialogs.size(), 1u) << "continuing did not open the back job's print dialog";
  auto settle = Clock::now() + std::chrono::milliseconds(800);
  while (auto event = next_event(program, settle)) before_back.push_back(*event);
  save_screenshot(display.x, dialogs.front(), fs::path(PLIX_ARTIFACTS) / "print-dialog-back.png");
  bool back_printing = false;
  for (const json& event : before_back) {
    if (event.contains("printing")) back_printing = event["printing"] == "back";
  }
  EXPECT_TRUE(back_printing) << "the second print document was not the back sheet";
  display.close(dialogs.front());
  std::optional<json> done;
  while ((done = next_event(program, until)) && !done->contains("done")) {
    if (done->contains("printing")) back_printing = (*done)["printing"] == "back";
  }
  ASSERT_TRUE(done) << "the back print did not end";
  EXPECT_TRUE(back_printing);
  EXPECT_EQ((*done)["promptAfterBack"], false);

  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + std::chrono::seconds(10)), 0);
}

// Runs a command and answers its standard output.
std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    pclose(pipe);
  }
  return out;
}

TEST_F(Printing, APrintToAFileHoldsTheSheetsPages) {
  const fs::path pdf = home_ / "sheets.pdf";
  Program program(home_, write_probe("file", 11), {"PLIX_PRINT_TO_FILE=" + pdf.string()});
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";
  std::optional<json> event;
  while ((event = next_event(program, until)) && !event->contains("fileDone")) {
    ASSERT_FALSE(event->contains("error")) << event->dump();
    if (event->contains("printing")) {
      EXPECT_EQ((*event)["printing"], "front");
      EXPECT_EQ((*event)["pages"], 2);
    }
  }
  ASSERT_TRUE(event) << "the print into the file did not end";
  ASSERT_TRUE(fs::exists(pdf)) << "no PDF was written";
  fs::create_directories(PLIX_ARTIFACTS);
  fs::copy_file(pdf, fs::path(PLIX_ARTIFACTS) / "print-desktop-front.pdf",
                fs::copy_options::overwrite_existing);
  const std::string info = output_of("pdfinfo '" + pdf.string() + "'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  // The sheets, not the application's page: no text of the application is printed.
  const std::string text = output_of("pdftotext '" + pdf.string() + "' -");
  EXPECT_EQ(text.find("Dashboard"), std::string::npos) << text;
  // The first card (its top half pure red) lies on the first page, and the eleventh is printed.
  const std::string ppm = (home_ / "page").string();
  output_of("pdftoppm -r 30 '" + pdf.string() + "' '" + ppm + "'");
  auto colour_on = [&](const std::string& file, int r, int g, int b) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int fields = 0;
    std::size_t at = 0;
    while (fields < 4 && at < data.size()) {
      while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
      while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
      ++fields;
    }
    int found = 0;
    for (std::size_t p = at + 1; p + 2 < data.size(); p += 3) {
      auto near = [](unsigned char v, int want) { return std::abs(int(v) - want) < 40; };
      if (near(data[p], r) && near(data[p + 1], g) && near(data[p + 2], b)) ++found;
    }
    return found;
  };
  EXPECT_GT(colour_on(ppm + "-1.ppm", 255, 0, 0), 50) << "the first card is not on page 1";
  // Record 10: hue 330, light half hsl(330, 100%, 50%).
  int eleventh = 0;
  for (const auto& page : {"-1.ppm", "-2.ppm"}) eleventh += colour_on(ppm + page, 255, 0, 128);
  EXPECT_GT(eleventh, 50) << "the eleventh card is not printed";
  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + std::chrono::seconds(10)), 0);
}

}  // namespace
