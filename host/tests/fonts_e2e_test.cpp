// The real program in the virtual display draws what its users read: the interface's emoji in
// colour and names written in Devanagari in real glyphs, never as empty boxes. The page walks
// through the settings page, the folder page and a class list dropped on the import page; at
// each it reports where the texts stand, and the test looks at those pixels of the window
// (screenshots kept in build/artifacts/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// Page and test work in lockstep: the page scrolls its texts into view, waits until they are
// painted and reports their boxes, and the test then reads the window's pixels through X and lets
// the page go on by creating a file. The boxes arrive in device pixels relative to the page's
// viewport and are used as window coordinates without any offset, so the web view has to start at
// the window's upper left corner. Emoji are judged by colours that the text colour cannot explain,
// names by their width and by how far their ink reaches.
constexpr auto kPatience = kLongestWait;

// Reports one JSON line per page once it is painted, then holds still until the test has taken
// its screenshot and says to go on (a file "go-<page>" under Documents).
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const host = window.__PLIX_HOST__;
  const until = async (check, what) => {
    for (const end = Date.now() + 600000; Date.now() < end; await pause(50)) {
      const value = await check();
      if (value) return value;
    }
    throw new Error('waited in vain for ' + what);
  };
  // The fonts loaded and the page's changes painted: two frames drawn since.
  const painted = async () => {
    await document.fonts.ready;
    for (let i = 0; i < 2; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
  };
  let documents = '';
  const goOn = (page) => until(() => host.invoke('plugin:fs|exists', { path: documents + '/go-' + page }).catch(() => false),
    'the test\'s go after the ' + page + ' page');
  const box = (r) => ({ x: r.x * devicePixelRatio, y: r.y * devicePixelRatio, width: r.width * devicePixelRatio, height: r.height * devicePixelRatio });
  // Where `text` stands: its box, its holder's box, its colour, and the width it would take
  // if none of its characters had a glyph.
  const place = (text) => {
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.data.indexOf(text);
      if (at < 0 || !node.parentElement.checkVisibility()) continue;
      node.parentElement.scrollIntoView({ block: 'center' });
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + text.length);
      const missing = document.createElement('span');
      missing.style.whiteSpace = 'pre';
      missing.textContent = '\u0378'.repeat([...text].length);
      node.parentElement.append(missing);
      const missingWidth = missing.getBoundingClientRect().width * devicePixelRatio;
      missing.remove();
      const color = getComputedStyle(node.parentElement).color.match(/[\d.]+/g).slice(0, 3).map(Number);
      return { text, glyph: box(range.getBoundingClientRect()), holder: box(node.parentElement.getBoundingClientRect()), color, missingWidth };
    }
    return { text, missing: true };
  };
  // Opens a tab and waits until its page shows `text` (pages load when first opened).
  const open = async (label, text) => {
    const item = [...document.querySelectorAll('.sidebar-nav .nav-item')].find((n) => n.textContent.includes(label));
    item.click();
    await until(() => document.querySelector('.nav-item.active')?.textContent.includes(label), 'the ' + label + ' tab');
    await until(() => document.querySelector('.main-content')?.textContent.includes(text), text + ' on the ' + label + ' page');
    await painted();
  };
  try {
    if (document.readyState !== 'complete') {
      await new Promise((resolve) => addEventListener('load', resolve, { once: true }));
    }
    await until(() => document.querySelector('.sidebar-nav .nav-item'), 'the sidebar');
    documents = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    await open('Settings', '📜');
    // Each look scrolls its text into view; the last, once scrolled and painted, is the one reported.
    ['🔄', '📖', '📜'].map(place);
    await painted();
    report({ page: 'settings', places: ['🔄', '📖', '📜'].map(place) });
    await goOn('settings');
    await open('Manage Folders', '🎨');
    place('🎨');
    await painted();
    report({ page: 'folders', places: [place('🎨')] });
    await goOn('folders');
    await open('Import Data', 'Import');
    await until(() => document.querySelector('[data-zone="spreadsheet"]'), 'the spreadsheet zone');
    const names = ['प्रिया शर्मा', 'अर्जुन वर्मा'];
    const csv = '\ufeffName,Class\n' + names.map((n) => n + ',5').join('\n') + '\n';
    const transfer = new DataTransfer();
    transfer.items.add(new File([csv], 'Class 5.csv', { type: 'text/csv' }));
    const zone = document.querySelector('[data-zone="spreadsheet"]');
    for (const kind of ['dragenter', 'dragover', 'drop']) {
      zone.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
    await until(() => document.body.textContent.includes(names[1]), 'the imported names');
    place(names[0]);
    await painted();
    report({ page: 'import', places: names.map(place) });
  } catch (error) {
    report({ page: 'error', error: String(error) });
  }
})();
)JS";

// Channels run from 0 to 255 and are kept as doubles, so differences can be negative and blends
// need no rounding.
struct Rgb {
  double r, g, b;
};

// Straight-line distance in RGB space: 0 for equal colours, about 442 between black and white. The
// thresholds 60 and 100 below are on this scale.
double distance(const Rgb& a, const Rgb& b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); }

// A rectangle of the window's pixels, read once.
class Pixels {
 public:
  // Copies the window's whole content once, so all measurements for a page look at the same moment
  // even if the window is redrawn meanwhile.
  Pixels(::Display* x, Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(x, window, &attributes);
    image_ = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    width_ = attributes.width;
    height_ = attributes.height;
  }
  ~Pixels() {
    if (image_) XDestroyImage(image_);
  }
  // The destructor frees the image, so a copy would free it a second time.
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  // Must be checked before any other method, since they read the image without testing it.
  bool ok() const { return image_ != nullptr; }

  // Positions outside the window give the nearest edge pixel. The shifts expect red, green and
  // blue in the low 24 bits, so 0xff8000 becomes 255, 128, 0.
  Rgb at(int x, int y) const {
    unsigned long p =
        XGetPixel(image_, std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
    return {double((p >> 16) & 0xff), double((p >> 8) & 0xff), double(p & 0xff)};
  }

  // The most common colour in a box: the background behind a text.
  Rgb background(const json& box) const {
    // Counts raw pixel values, so only exactly equal colours add up; the blended edges of letters
    // scatter over many entries and do not outvote a plain background.
    std::map<unsigned long, int> counts;
    for_each(box, [&](int x, int y) {
      ++counts[XGetPixel(image_, std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1))];
    });
    auto top = std::max_element(counts.begin(), counts.end(),
                                [](auto& a, auto& b) { return a.second < b.second; });
    // A box with no pixel inside the window leaves the map empty and gives black.
    unsigned long p = top == counts.end() ? 0 : top->first;
    return {double((p >> 16) & 0xff), double((p >> 8) & 0xff), double(p & 0xff)};
  }

  // The share of a box's pixels that are neither the background, the text's colour nor a blend
  // of the two: none for a glyph drawn in the text's colour (the missing-glyph box), many for
  // a colour emoji.
  double off_text(const json& box, const Rgb& background, const Rgb& text) const {
    // The line from the background to the text colour; the smoothed edges of a glyph drawn in one
    // colour lie on it.
    const Rgb d{text.r - background.r, text.g - background.g, text.b - background.b};
    // At least 1, so a text in the colour of its background does not cause a division by zero.
    const double length2 = std::max(1.0, d.r * d.r + d.g * d.g + d.b * d.b);
    int off = 0, total = 0;
    for_each(box, [&](int x, int y) {
      Rgb p = at(x, y);
      // Projects the pixel onto that line: 0 is the background, 1 the text colour. For black on
      // white, grey 128 gives t of about 0.5 and lies on the line, at distance 0. Pure red gives t
      // = 2/3, whose nearest blend is grey 85, about 208 away, so it counts as off.
      double t =
          ((p.r - background.r) * d.r + (p.g - background.g) * d.g + (p.b - background.b) * d.b) /
          length2;
      // Keeps the nearest point between the two colours, so a pixel beyond either end is measured
      // from that end.
      t = std::clamp(t, 0.0, 1.0);
      Rgb nearest{background.r + t * d.r, background.g + t * d.g, background.b + t * d.b};
      off += distance(p, nearest) > 60 ? 1 : 0;
      ++total;
    });
    // An empty box gives 0, which fails the test's check for colour instead of passing unseen.
    return total ? double(off) / total : 0;
  }

  // The width from the leftmost to the rightmost pixel far from the background in a box.
  int ink_width(const json& box, const Rgb& background) const {
    // Starts with the edges crossed: if no pixel counts as ink, right - left + 1 is negative and
    // the result becomes 0. Both edges are inclusive, so ink from 10 to 19 is 10 wide.
    int left = width_, right = -1;
    for_each(box, [&](int x, int y) {
      if (distance(at(x, y), background) > 100) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    });
    return std::max(0, right - left + 1);
  }

 private:
  // Calls f for each pixel of the box that lies inside the window. The box is rounded to whole
  // pixels and then clipped: x = -5 with width 20 visits columns 0 to 14, and a box fully outside
  // visits none.
  template <typename F>
  void for_each(const json& box, F f) const {
    const int x0 = int(std::lround(box["x"].get<double>()));
    const int y0 = int(std::lround(box["y"].get<double>()));
    const int w = int(std::lround(box["width"].get<double>()));
    const int h = int(std::lround(box["height"].get<double>()));
    for (int y = std::max(0, y0); y < std::min(height_, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(width_, x0 + w); ++x) f(x, y);
    }
  }

  // Owned by this object; stays null when the window could not be read.
  XImage* image_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Keeps the folder in a fixture because TearDown also runs after a failed ASSERT in the test body.
// By then the body's locals, the running program among them, are already destroyed.
class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    home_ = fs::temp_directory_path() / ("plix-fonts-e2e-" + std::to_string(getpid()));
    remove_test_folder(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { remove_test_folder(home_); }

  fs::path home_;
};

TEST_F(Fonts, EmojiAndDevanagariNamesAreDrawnInTheWindow) {
  fs::path probe = home_ / "fonts-probe.js";
  std::ofstream(probe) << kProbe;
  Program program(home_, probe);
  // A single deadline for the window and all three pages together.
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";

  // Also serves as the list of known pages: a report whose page is not a key here, such as
  // "error", ends the test, and the number of entries decides how many reports are read.
  const std::map<std::string, std::string> screenshots = {
      {"settings", "fonts-desktop-settings.png"},
      {"folders", "fonts-desktop-folders.png"},
      {"import", "fonts-desktop-import.png"}};
  std::vector<std::string> seen;
  while (seen.size() < screenshots.size()) {
    auto line = program.read_line(until);
    ASSERT_TRUE(line) << "the page sent no report after " << seen.size() << " pages";
    json report = json::parse(*line, nullptr, false);
    SCOPED_TRACE(report.dump());
    const std::string page = report.value("page", "");
    ASSERT_TRUE(screenshots.contains(page)) << "the page's walk stopped";
    seen.push_back(page);
    EXPECT_TRUE(
        save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / screenshots.at(page)));
    // Read while the page holds still. The go file is written only after all checks on these
    // pixels, because the page then moves to another tab and the boxes would no longer match.
    Pixels pixels(display.x, *window);
    ASSERT_TRUE(pixels.ok());
    for (const json& place : report["places"]) {
      const std::string text = place["text"];
      ASSERT_FALSE(place.contains("missing")) << text << " is not on the " << page << " page";
      const Rgb color{place["color"][0], place["color"][1], place["color"][2]};
      // Taken from the holder's box, not the glyph's own, because a colourful emoji can fill its
      // own box and outvote the background.
      const Rgb background = pixels.background(place["holder"]);
      if (page == "import") {
        // Real glyphs: a word's letters join into far fewer, narrower clusters than one
        // missing-glyph box per character, and they are painted across the text's box.
        const double width = place["glyph"]["width"];
        // The page measures one U+0378, a character without a glyph, for each code point of the
        // name. If those boxes were 10 pixels wide, a name of 12 code points would give 120, and
        // the drawn name would have to stay under 90.
        EXPECT_LT(width, 0.75 * place["missingWidth"].get<double>()) << text;
        // Guards against a name that is laid out narrow but not painted: the ink must span more
        // than 80 percent of the text's box.
        EXPECT_GT(pixels.ink_width(place["glyph"], background), 0.8 * width) << text;
      } else {
        // More than a tenth of the emoji's box must hold colours that are no blend of text and
        // background. A glyph drawn in the text's own colour stays near 0.
        EXPECT_GT(pixels.off_text(place["glyph"], background, color), 0.1)
            << text << " on the " << page << " page is not drawn in colour";
      }
    }
    // The name must match what the page polls for, "go-" plus the page's name. The page does not
    // wait after the last report, so that file has no effect.
    std::ofstream(home_ / ("home/Documents/go-" + page)) << "go";
  }
  display.close(*window);
  // A clean end is part of the test: another status, or an empty result from the wait, compares
  // unequal to 0.
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

}  // namespace
