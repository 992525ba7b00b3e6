// Printing in the real program under the virtual display: the print sheets' fixture (the print
// center's sheets, print buttons and back-side prompt, built by `make test-host` into
// build/print-driver/) runs over the application's page. The both-sides button opens the GTK
// print dialog over the window, the back-side prompt comes up only once that dialog has closed,
// and continuing opens the dialog for the back; a print into a PDF file (tests only) holds the
// sheets' pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

constexpr auto kPatience = kLongestWait;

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
    p.mount({ layout: '@LAYOUT@', records: p.plainCardRecords(@COUNT@), design: plain, show: 'offscreen', detectedOrientation: 'portrait' });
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
    remove_test_folder(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { remove_test_folder(home_); }

  // The fixture's driver followed by the probe, as one automation script.
  fs::path write_probe(const std::string& mode, int count, const std::string& layout = "a4-grid") {
    std::ifstream in(PLIX_PRINT_DRIVER);
    std::string driver((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::path probe = home_ / ("print-probe-" + mode + ".js");
    std::ofstream(probe) << driver << "\n"
                         << replaced(replaced(replaced(kProbe, "@MODE@", mode), "@COUNT@",
                                              std::to_string(count)),
                                     "@LAYOUT@", layout);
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

  // The front sheet of `count` plain cards on `layout` printed into a PDF file (the program's
  // test setting), kept also among the artifacts as `artifact`; empty when none was written.
  fs::path print_front_to_file(const std::string& layout, int count, const std::string& artifact) {
    const fs::path pdf = home_ / artifact;
    Program program(home_, write_probe("file", count, layout), {"PLIX_PRINT_TO_FILE=" + pdf.string()});
    auto until = Clock::now() + kPatience;
    VirtualDisplay display;
    if (!display.x) return {};
    auto window = display.find("PLIX CARDWRIGHT", until);
    if (!window) {
      ADD_FAILURE() << "the window did not appear";
      return {};
    }
    std::optional<json> event;
    while ((event = next_event(program, until)) && !event->contains("fileDone")) {
      EXPECT_FALSE(event->contains("error")) << event->dump();
    }
    EXPECT_TRUE(event) << "the print into the file did not end";
    display.close(*window);
    EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
    if (!event || !fs::exists(pdf)) return {};
    fs::create_directories(PLIX_ARTIFACTS);
    fs::copy_file(pdf, fs::path(PLIX_ARTIFACTS) / artifact, fs::copy_options::overwrite_existing);
    return pdf;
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
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

// A rastered page (pdftoppm's binary PPM): width, height and RGB bytes.
struct Raster {
  int width = 0;
  int height = 0;
  std::string rgb;
};

Raster read_ppm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (fields.size() < 4 && at < data.size()) {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    std::size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    fields.push_back(data.substr(start, at - start));
  }
  if (fields.size() < 4 || fields[0] != "P6") return {};
  return {std::stoi(fields[1]), std::stoi(fields[2]), data.substr(at + 1)};
}

struct Box {
  double left, top, right, bottom;
};

// The fixture's plain card of record i: its top half hsl(i × 33, 100%, 50%), its bottom half
// the same hue at 25% lightness.
std::array<std::array<int, 3>, 2> card_colours(int record) {
  auto hsl = [](double h, double l) {
    auto k = [&](double n) { return std::fmod(n + h / 30, 12); };
    double a = std::min(l, 1 - l);
    auto f = [&](double n) {
      return static_cast<int>(std::lround(
          255 * (l - a * std::max(-1.0, std::min({k(n) - 3, 9 - k(n), 1.0})))));
    };
    return std::array<int, 3>{f(0), f(8), f(4)};
  };
  double hue = (record * 33) % 360;
  return {hsl(hue, 0.5), hsl(hue, 0.25)};
}

// The box (mm from the page's top-left corner) of the pixels of a card's two colours within
// `near` of where it belongs.
Box card_box(const Raster& page, int dpi, int record, const Box& near) {
  const double px_per_mm = dpi / 25.4;
  const auto colours = card_colours(record);
  Box box{1e9, 1e9, -1e9, -1e9};
  const int x0 = std::max(0, static_cast<int>(near.left * px_per_mm));
  const int x1 = std::min(page.width, static_cast<int>(near.right * px_per_mm) + 1);
  const int y0 = std::max(0, static_cast<int>(near.top * px_per_mm));
  const int y1 = std::min(page.height, static_cast<int>(near.bottom * px_per_mm) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(page.rgb.data()) +
                      (static_cast<std::size_t>(y) * page.width + x) * 3;
      for (const auto& c : colours) {
        if (std::abs(p[0] - c[0]) < 40 && std::abs(p[1] - c[1]) < 40 && std::abs(p[2] - c[2]) < 40) {
          box = {std::min(box.left, x / px_per_mm), std::min(box.top, y / px_per_mm),
                 std::max(box.right, (x + 1) / px_per_mm), std::max(box.bottom, (y + 1) / px_per_mm)};
          break;
        }
      }
    }
  }
  return box;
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
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}


// Expects record `record`'s card on `page` (rastered at `dpi`) within 0.5 mm of `want`.
void expect_card_at(const Raster& page, int dpi, int record, const Box& want,
                    const std::string& where) {
  const Box found =
      card_box(page, dpi, record, {want.left - 3, want.top - 3, want.right + 3, want.bottom + 3});
  const std::string seen = where + " record " + std::to_string(record) + ": found " +
                           std::to_string(found.left) + ", " + std::to_string(found.top) + " to " +
                           std::to_string(found.right) + ", " + std::to_string(found.bottom);
  EXPECT_NEAR(found.left, want.left, 0.5) << seen;
  EXPECT_NEAR(found.top, want.top, 0.5) << seen;
  EXPECT_NEAR(found.right, want.right, 0.5) << seen;
  EXPECT_NEAR(found.bottom, want.bottom, 0.5) << seen;
}

// pdfinfo's page count and page size in points.
struct PdfFacts {
  int pages = 0;
  double width_pt = 0;
  double height_pt = 0;
};

PdfFacts pdf_facts(const fs::path& pdf) {
  const std::string info = output_of("pdfinfo '" + pdf.string() + "'");
  PdfFacts facts;
  if (auto at = info.find("Pages:"); at != std::string::npos) {
    std::sscanf(info.c_str() + at, "Pages: %d", &facts.pages);
  }
  if (auto at = info.find("Page size:"); at != std::string::npos) {
    std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &facts.width_pt, &facts.height_pt);
  }
  return facts;
}

constexpr double kPtPerMm = 72 / 25.4;
constexpr int kDpi = 100;

// WebKit lays the print document out at the print frame's size: an A4 sheet was cut at the
// window's height (rows 4 and 5 of "a4-grid" lost) and printed larger than its size. Every card
// of five A4 pages must lie whole where the sheet geometry puts it (default tuning, portrait
// cards: slots of 89 by 57, the grid's left edge at 8.5, rows 58.5 apart from 3 down), within
// 0.5 mm, on the fifth page as on the first.
TEST_F(Printing, AnA4SheetPrintsWholeAndTrueToSizeOnEveryPage) {
  constexpr int kRecords = 41;
  const fs::path pdf = print_front_to_file("a4-grid", kRecords, "print-desktop-a4.pdf");
  ASSERT_FALSE(pdf.empty());
  const PdfFacts facts = pdf_facts(pdf);
  EXPECT_EQ(facts.pages, 5);
  EXPECT_NEAR(facts.width_pt, 210 * kPtPerMm, 1) << "not A4 wide";
  EXPECT_NEAR(facts.height_pt, 297 * kPtPerMm, 1) << "not A4 high";

  const std::string prefix = (home_ / "a4").string();
  output_of("pdftoppm -r " + std::to_string(kDpi) + " '" + pdf.string() + "' '" + prefix + "'");
  for (int page = 0; page < 5; ++page) {
    const Raster raster = read_ppm(prefix + "-" + std::to_string(page + 1) + ".ppm");
    ASSERT_GT(raster.width, 0) << "page " << page + 1 << " was not rastered";
    for (int slot = 0; slot < 10 && page * 10 + slot < kRecords; ++slot) {
      const double left = 8.5 + (slot % 2) * (89 + 15);
      const double top = 3 + (slot / 2) * (57 + 1.5);
      expect_card_at(raster, kDpi, page * 10 + slot, {left, top, left + 89, top + 57},
                     "page " + std::to_string(page + 1));
    }
  }
}

// WebKit reads no "@page { size }": the page names its job's paper to the host, and each
// layout prints on its own page size with its cards where the geometry puts them (portrait
// cards, default tuning).
TEST_F(Printing, EachLayoutPrintsOnItsOwnPaper) {
  struct Case {
    const char* layout;
    double width, height;
    std::vector<Box> cards;  // the first page's cards, by record
  };
  const Case cases[] = {
      // Two upright 57 × 89 slots 4 apart, centred across, 6.3 down.
      {"layout-4x6", 152.4, 101.6, {{17.2, 6.3, 74.2, 95.3}, {78.2, 6.3, 135.2, 95.3}}},
      // The card is the page.
      {"pvc-direct", 54, 86, {{0, 0, 54, 86}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const fs::path pdf = print_front_to_file(c.layout, 3, std::string("print-desktop-") + c.layout + ".pdf");
    ASSERT_FALSE(pdf.empty());
    const PdfFacts facts = pdf_facts(pdf);
    EXPECT_EQ(facts.pages, static_cast<int>((3 + c.cards.size() - 1) / c.cards.size()));
    EXPECT_NEAR(facts.width_pt, c.width * kPtPerMm, 1);
    EXPECT_NEAR(facts.height_pt, c.height * kPtPerMm, 1);
    const std::string prefix = (home_ / c.layout).string();
    output_of("pdftoppm -r " + std::to_string(kDpi) + " -f 1 -l 1 '" + pdf.string() + "' '" +
              prefix + "'");
    const Raster raster = read_ppm(prefix + "-1.ppm");
    ASSERT_GT(raster.width, 0);
    for (std::size_t record = 0; record < c.cards.size(); ++record) {
      expect_card_at(raster, kDpi, static_cast<int>(record), c.cards[record], "page 1");
    }
  }
}

}  // namespace
