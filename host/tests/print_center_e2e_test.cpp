// The print center in the real program: a dataset folder of generated card images handed over
// by the folder manager opens in folder mode and its cards show on the preview sheets; "Browse
// Folder" opens the GTK folder chooser, and cancelling it turns to the web view's folder input.
#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// The fixture lays out a dataset folder of three cards, front and back, before the program starts;
// the probe then clicks through the page and reports what it shows. Page and test take turns: the
// first JSON line describes the loaded cards, after which the probe clicks "Browse Folder" and the
// test finds and closes the chooser on the X display. That cancellation makes the page click its
// folder input, which the probe has wrapped to send the second line. The reads and window steps
// must therefore keep this order.
constexpr auto kPatience = kLongestWait;

// Drives the page as the user would: "Manage Folders", "🖨️ Print Cards" on the dataset, then,
// once the test has looked at the cards, "Browse Folder". Each step reports one JSON line.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (test, ms = 600000) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
      const value = test();
      if (value) return value;
    }
    return null;
  };
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.includes(text));
  const out = {};
  try {
    const alerts = [];
    const keptAlert = window.alert;
    window.alert = (text) => { alerts.push(String(text)); return keptAlert.call(window, text); };
    (await until(() => button('Manage Folders'))).click();
    (await until(() => document.querySelector('.folder-print-btn'))).click();
    const bar = await until(() => {
      const node = document.querySelector('[data-source-mode="folder"]');
      return node && node.textContent.includes('Cards Loaded') ? node : null;
    });
    out.sourceBar = bar ? bar.textContent : null;
    out.selector = document.querySelector('.print-source-select')?.value ?? null;
    const cards = await until(() => {
      const images = [...document.querySelectorAll('.sheet-container [data-card-shows="record-image"] img')];
      return images.length >= 3 && images.every((img) => img.complete && img.naturalWidth > 0) ? images : null;
    });
    out.previewCards = cards ? cards.length : 0;
    // Each card is shown from the lasting address the host gave its file: it is read again at
    // every load, and the page holds no copy of the picture.
    out.firstCard = cards ? [cards[0].naturalWidth, cards[0].naturalHeight, cards[0].src.startsWith(location.origin + '/__transfer/')] : null;
    if (cards) {
      const loads = [];
      for (let i = 0; i < 2; ++i) {
        const response = await fetch(cards[0].src, { cache: 'no-store' });
        loads.push([response.status, response.headers.get('Content-Type'), (await response.arrayBuffer()).byteLength > 0]);
      }
      out.loads = loads;
    }
    out.counter = document.querySelector('[data-testid="print-counter"]')?.textContent ?? null;
    out.alerts = alerts;
    report(out);

    const input = document.querySelector('[data-testid="print-folder-input"]');
    const keptClick = HTMLInputElement.prototype.click;
    HTMLInputElement.prototype.click = function click() {
      if (this === input) report({ folderInputOpened: true, webkitdirectory: this.webkitdirectory });
      return keptClick.call(this);
    };
    button('Browse Folder').click();
  } catch (error) {
    out.error = String(error);
    report(out);
  }
})();
)JS";

// A card image: a plain colour, 200 by 320 pixels (portrait).
std::string card_png(unsigned char r, unsigned char g, unsigned char b) {
  // Builds the uncompressed rows that the PNG encoder takes: one filter byte and then three bytes
  // for each pixel. A row is 1 + 200 × 3 = 601 bytes, the whole picture 320 × 601 = 192320.
  const std::uint32_t width = 200, height = 320;
  std::string raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    // PNG starts each row with the number of its filter; 0 means the bytes are stored unchanged.
    // Without it the rows would be read shifted.
    raw.push_back('\0');
    // The casts are needed because a braced list of char does not accept an unsigned char that
    // might not fit.
    for (std::uint32_t x = 0; x < width; ++x) raw += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  }
  return encode_png(width, height, raw);
}

// Keeps the files on disk around the test. The program is a local of the test body, so it is gone
// before TearDown removes the folder.
class PrintCenterEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp skips the test body, while TearDown still runs.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    home_ = fs::temp_directory_path() / ("plix-print-e2e-" + std::to_string(getpid()));
    remove_test_folder(home_);
    // The last folder name is what the page shows as the dataset, so "Class7" returns in the
    // checks of the source bar and the selector.
    dataset_ = home_ / "home/Documents/PLIX CARDWRIGHT/Generated Cards/Class7";
    // Also creates home_ itself, where the test later writes its probe.
    fs::create_directories(dataset_);
    // Each name gets a _Front and a _Back file. The page must count such a pair as one card: six
    // files, "3 Cards Loaded".
    const char* names[] = {"rec_Class7_0", "rec_Class7_1", "rec_Class7_2"};
    for (int i = 0; i < 3; ++i) {
      // The factor 40 gives the fronts red values of 0, 40 and 80, so the three pictures differ.
      // The stream closes with the statement, which leaves each file complete.
      std::ofstream(dataset_ / (std::string(names[i]) + "_Front.png"), std::ios::binary)
          << card_png(static_cast<unsigned char>(40 * i), 120, 200);
      // The backs vary in green instead, so no back equals a front.
      std::ofstream(dataset_ / (std::string(names[i]) + "_Back.png"), std::ios::binary)
          << card_png(200, static_cast<unsigned char>(40 * i), 90);
    }
  }
  void TearDown() override { remove_test_folder(home_); }

  fs::path home_;
  // Lies inside home_ and is removed together with it.
  fs::path dataset_;
};

TEST_F(PrintCenterEndToEnd, HandedOverFolderShowsItsCardsAndBrowseOpensTheFolderChooser) {
  fs::path probe = home_ / "print-probe.js";
  std::ofstream(probe) << kProbe;
  Program program(home_, probe);
  // One deadline covers the window, both reports and the GTK chooser, so a slow start leaves less
  // time for the later steps.
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";

  auto line = program.read_line(until);
  ASSERT_TRUE(line) << "the page sent no report";
  json report = json::parse(*line, nullptr, false);
  SCOPED_TRACE(report.dump());
  // Taken before the checks, so that a picture exists when one of them fails.
  save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / "print-center-folder.png");
  // On an error the probe sends what it had gathered so far along with the message, and the trace
  // shows how far it got.
  ASSERT_FALSE(report.contains("error"));
  const std::string bar = report.value("sourceBar", "");
  EXPECT_NE(bar.find("📂 School Card Folder Print Mode"), std::string::npos);
  EXPECT_NE(bar.find("3 Cards Loaded"), std::string::npos);
  EXPECT_NE(bar.find("Currently printing from folder: Class7"), std::string::npos);
  EXPECT_EQ(report["selector"], "Class7") << "the selector shows the dataset of the folder";
  // The probe waits until at least three pictures have finished loading, and reports 0 if that
  // never happens.
  EXPECT_GE(report["previewCards"], 3) << "the folder's cards did not show on the preview sheet";
  // 200 by 320 is the size card_png draws, so the sheet shows the picture at its full resolution;
  // true means that its address lies under the transfer path of the page's own origin.
  EXPECT_EQ(report["firstCard"], (json{200, 320, true}));
  // Both fetches bypass the cache, so the second 200 shows that reading the address does not use
  // it up.
  EXPECT_EQ(report["loads"], (json{{200, "image/png", true}, {200, "image/png", true}}));
  // This is the text of neighbouring elements run together, hence the missing spaces.
  EXPECT_EQ(report["counter"], "🗂️3 Cards|1 Pages");
  // The probe wraps window.alert before its first click, so an alert raised anywhere on the way to
  // the cards is listed.
  EXPECT_EQ(report["alerts"], json::array());

  // "Browse Folder": the GTK folder chooser stands over the window with the page's title.
  std::vector<Window> dialogs;
  // Polls every 50 ms. When the deadline passes, the list is still empty and the ASSERT below
  // reports it.
  while (Clock::now() < until && (dialogs = display.dialogs_of(*window)).empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(dialogs.size(), 1u) << "the folder chooser did not open";
  EXPECT_EQ(display.title_of(dialogs[0]), "Select Folder containing Generated Cards");
  save_screenshot(display.x, dialogs[0], fs::path(PLIX_ARTIFACTS) / "print-center-folder-chooser.png");
  // Closing the chooser without a choice counts as cancelling, which is what sends the page to its
  // folder input.
  display.close(dialogs[0]);

  // Cancelled: the page turns to its folder input.
  auto opened = program.read_line(until);
  // The wrapper reports before it calls the real click, so this line arrives whether or not the
  // web view then shows a chooser.
  ASSERT_TRUE(opened) << "cancelling the chooser did not open the web view's folder input";
  EXPECT_EQ(json::parse(*opened, nullptr, false), (json{{"folderInputOpened", true}, {"webkitdirectory", true}}));

  // What WebKitGTK makes of that input: its own chooser, when it shows one, is closed again.
  auto second_until = Clock::now() + std::chrono::seconds(3);
  // The first pass replaces the old list, so the chooser closed above is not carried over. Running
  // out the 3 s is no failure here.
  while (Clock::now() < second_until && (dialogs = display.dialogs_of(*window)).empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Printed and not checked: the test accepts both outcomes.
  std::cout << "web view's folder input after the cancelled chooser: "
            << (dialogs.empty() ? std::string("no chooser shown") : "chooser \"" + display.title_of(dialogs[0]) + "\"")
            << std::endl;
  // Closes whatever chooser was found before the main window is closed; with an empty list it does
  // nothing.
  for (Window dialog : dialogs) display.close(dialog);

  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

}  // namespace
