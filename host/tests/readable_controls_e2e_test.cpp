// The real program's drop-down lists read in the desktop web view: the designer's font list shows
// its chosen font, a photo's "Photo Shape" list its shape and the generator's template chooser
// the chosen template in text that stands out from the box it is drawn on (contrast measured on
// the window's pixels; screenshots kept in build/artifacts/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>
#include <tuple>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// Used twice: once as the deadline shared by finding the window and reading all of the page's
// reports, and once more, counted afresh, for the program's exit after its window is closed.
constexpr auto kPatience = kLongestWait;

// Reports each control's box (window pixels) and text colour, then waits for the test's
// screenshot (a file the test writes) before going on.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const host = window.__PLIX_HOST__;
  const until = async (test) => {
    for (const end = Date.now() + 600000; Date.now() < end;) {
      const value = await test();
      if (value) return value;
      await sleep(50);
    }
    throw new Error('timed out');
  };
  const exists = (path) => host.invoke('plugin:fs|exists', { path }).catch(() => false);
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const box = (r) => ({ x: r.x * devicePixelRatio, y: r.y * devicePixelRatio, width: r.width * devicePixelRatio, height: r.height * devicePixelRatio });
  const rgb = (text) => text.match(/[\d.]+/g).slice(0, 3).map(Number);
  const open = async (label) => {
    const item = await until(() => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((n) => n.textContent.includes(label)));
    item.click();
    await until(() => document.querySelector('.nav-item.active')?.textContent.includes(label));
  };
  // The row is measured once the page has settled: its fonts loaded and its box the same over
  // ten frames in a row (a panel still filling or scrolling moves it).
  const settled = async (row) => {
    await document.fonts.ready;
    let last = '';
    let same = 0;
    while (same < 10) {
      await frame();
      const now = JSON.stringify(box(row.getBoundingClientRect()));
      same = now === last ? same + 1 : 0;
      last = now;
    }
    return JSON.parse(last);
  };
  const show = async (control, row, name, docs, textOf = row) => {
    control.scrollIntoView({ block: 'center' });
    report({ control: name, box: await settled(row), color: rgb(getComputedStyle(textOf).color) });
    await until(() => exists(docs + '/shot-' + name));
  };
  try {
    if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    await open('Card Designer');
    await until(() => document.querySelector('.card-studio-canvas'));
    document.querySelector('[title="Text Tool"]').click();
    const fonts = await until(() => document.querySelector('.properties-panel .font-family-list'));
    await until(() => fonts.selectedIndex >= 0);
    // WebKit lays out no box for a list box's option: its row is found from the list's own box.
    const chosenRow = {
      getBoundingClientRect() {
        const own = fonts.options[fonts.selectedIndex].getBoundingClientRect();
        if (own.width > 0 && own.height > 0) return own;
        const list = fonts.getBoundingClientRect();
        const rowHeight = fonts.scrollHeight / fonts.options.length;
        const y = list.y + fonts.clientTop + fonts.selectedIndex * rowHeight - fonts.scrollTop;
        return { x: list.x + fonts.clientLeft, y, width: fonts.clientWidth, height: rowHeight };
      },
    };
    await show(fonts, chosenRow, 'fonts', docs, fonts.options[fonts.selectedIndex]);

    // A photo element from the toolbox's photo list, selected as it is added: its shape list.
    document.querySelector('[title^="Add Photo"]').click();
    const circle = await until(() => [...document.querySelectorAll('.photo-pick-list .context-menu-item')]
      .find((n) => n.textContent.includes('Circle / Oval')));
    circle.click();
    const shape = await until(() => document.querySelector('.properties-panel select[aria-label="Photo Shape"]'));
    await until(() => shape.value === 'circle');
    await show(shape, shape, 'shape', docs);

    // The layers list scrolled as a wheel would, down to its middle: every row in view shows its
    // name (the list holds enough layers to scroll, one more for each click of the text tool).
    const total = () => Number(document.querySelector('.layers-panel .layers-total').textContent.match(/\d+/)[0]);
    while (total() < 40) {
      const before = total();
      document.querySelector('[title="Text Tool"]').click();
      await until(() => total() > before);
    }
    const list = document.querySelector('.layers-panel .layers-list');
    for (let top = 0; top < (list.scrollHeight - list.clientHeight) / 2; top += 40) {
      list.scrollTop = top;
      await frame();
    }
    const inView = (row) => {
      const [r, l] = [row.getBoundingClientRect(), list.getBoundingClientRect()];
      return r.top >= l.top && r.bottom <= l.bottom;
    };
    const rows = [...list.querySelectorAll('.layer-row')].filter(inView);
    await settled(rows[0]);
    report({
      control: 'layers',
      rows: rows.map((row) => row.querySelector('.layer-name'))
        .map((name) => ({ box: box(name.getBoundingClientRect()), color: rgb(getComputedStyle(name).color) })),
    });
    await until(() => exists(docs + '/shot-layers'));

    // A saved template to choose in the generator.
    document.querySelector('[title="Save Template JSON"]').click();
    const input = await until(() => document.getElementById('save-template-input'));
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Staff Card');
    input.dispatchEvent(new Event('input', { bubbles: true }));
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '💾 Save Template').click();
    await until(() => !document.getElementById('save-template-input'));
    await open('Bulk Generate');
    const chooser = await until(() => document.querySelector('.template-chooser .template-list-row select'));
    const option = await until(() => [...chooser.options].find((o) => o.textContent.includes('Staff Card')));
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(chooser, option.value);
    chooser.dispatchEvent(new Event('change', { bubbles: true }));
    await until(() => chooser.value === option.value);
    await show(chooser, chooser, 'chooser', docs);
    report({ control: 'done' });
  } catch (error) {
    report({ control: 'error', error: String(error?.message ?? error) });
  }
})();
)JS";

// Channels run from 0 to 255, held as doubles so that values from the page's JSON and from window
// pixels go through the same arithmetic.
struct Rgb {
  double r, g, b;
};

// Relative luminance as WCAG defines it: 0 for black, 1 for white. Channels must be in the 0 to
// 255 range, not already scaled to 1.
double luminance(const Rgb& c) {
  auto lin = [](double v) {
    v /= 255.0;
    // Undoes the sRGB curve, which is a straight line near black and a power above it. A channel
    // of 119 becomes 0.467 and then about 0.184, so mid grey carries far less light than its
    // number suggests.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// WCAG contrast ratio, from 1 for equal colours to 21 for black on white (1.05 / 0.05). The
// lighter colour is put on top, so the order of the arguments does not matter.
double contrast(const Rgb& a, const Rgb& b) {
  double hi = std::max(luminance(a), luminance(b));
  double lo = std::min(luminance(a), luminance(b));
  // The 0.05 on both sides also keeps the divisor above zero when the darker colour is pure black.
  return (hi + 0.05) / (lo + 0.05);
}

// Reads a pixel as 0xRRGGBB and ignores any bits above those 24: 0x336699 gives 51, 102, 153.
Rgb rgb_of(std::uint32_t p) { return {double((p >> 16) & 255), double((p >> 8) & 255), double(p & 255)}; }

// The colour most of a box is painted in, and how many of its pixels stand out from it
// (contrast 3 or more): the row's text as it is drawn, in whatever colour the web view gives a
// chosen row (WebKitGTK may paint it in the theme's selection colours rather than the page's).
std::pair<Rgb, int> look_at(const Pixels& pixels, const json& box) {
  // The probe has already multiplied the box by devicePixelRatio, so it is used directly as window
  // pixels, which takes the page's origin to be the window's top left corner. Position and size
  // are rounded separately: x 10.4 and width 20.3 cover columns 10 to 29.
  const int x0 = int(std::lround(box["x"].get<double>()));
  const int y0 = int(std::lround(box["y"].get<double>()));
  // The far edges are cut to the window here and the near edges in the loops below, so a box
  // partly out of view is read only where pixels exist.
  const int x1 = std::min(pixels.width, x0 + int(std::lround(box["width"].get<double>())));
  const int y1 = std::min(pixels.height, y0 + int(std::lround(box["height"].get<double>())));
  // Counting by colour first means the contrast is worked out once per distinct colour rather than
  // once per pixel.
  std::map<std::uint32_t, int> counts;
  for (int y = std::max(0, y0); y < y1; ++y) {
    for (int x = std::max(0, x0); x < x1; ++x) counts[pixels.at(x, y)] += 1;
  }
  // The most frequent colour is taken as the background, which holds as long as the text covers
  // less of the box than its ground does. On a tie the lowest pixel value wins, since the map is
  // sorted.
  auto top = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
  // A box wholly outside the window leaves no counts. It yields black with no pixels standing out,
  // so the caller's glyph check fails instead of this dereferencing end().
  const Rgb background = top == counts.end() ? Rgb{0, 0, 0} : rgb_of(top->first);
  int standing_out = 0;
  for (const auto& [pixel, count] : counts) {
    // The background has contrast 1 with itself and so never counts, nor do the faint blended
    // pixels at a glyph's edge.
    if (contrast(rgb_of(pixel), background) >= 3.0) standing_out += count;
  }
  return {background, standing_out};
}

// Gives the test a home folder of its own, named by process id so that runs side by side do not
// share files.
class ReadableControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run in a virtual display (in_virtual_display.sh)";
    home_ = fs::temp_directory_path() / ("plix-e2e-readable-" + std::to_string(getpid()));
    // Process ids come round again, so a folder left by an earlier run is cleared before this one
    // starts.
    remove_test_folder(home_);
    fs::create_directories(home_);
  }
  // Runs after the test body has ended, even through a failed ASSERT, so the body's Program and
  // VirtualDisplay are already destroyed when the folder goes.
  void TearDown() override { remove_test_folder(home_); }
  fs::path home_;
};

TEST_F(ReadableControls, DropDownListsAndScrolledLayerRowsStandOutFromTheirBoxes) {
  fs::path probe = home_ / "readable.js";
  // The unnamed stream closes at the end of this statement, so the whole script is on disk before
  // the program is started with it.
  std::ofstream(probe) << kProbe;
  Program program(home_, probe);
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";

  // Also the list of control names the test accepts: a report named otherwise, such as the probe's
  // "error", ends the test at the lookup below.
  const std::map<std::string, std::string> screenshots = {
      {"fonts", "readable-desktop-font-list.png"},
      {"shape", "readable-desktop-photo-shape.png"},
      {"layers", "readable-desktop-layers-scrolled.png"},
      {"chooser", "readable-desktop-template-chooser.png"}};
  std::vector<std::string> seen;
  // One turn per report. The page waits after each one until its shot- file exists, so the window
  // holds still while it is measured.
  while (true) {
    std::optional<std::string> line;
    while (!line && Clock::now() < until) {
      // The save's message is closed as a user would.
      for (Window box : display.dialogs_of(*window)) display.close(box);
      // Waits in slices of at most 300 ms so that the loop comes back to close dialogs; one long
      // read would leave an open message in place while the page waits.
      line = program.read_line(std::min(until, Clock::now() + std::chrono::milliseconds(300)));
    }
    ASSERT_TRUE(line) << "the page sent no report after " << seen.size() << " controls";
    json report = json::parse(*line, nullptr, false);
    // Adds the raw report to any failure in this turn, which is how the page's own error text
    // reaches the test output.
    SCOPED_TRACE(report.dump());
    const std::string control = report.value("control", "");
    if (control == "done") break;
    ASSERT_TRUE(screenshots.contains(control)) << "the page's walk stopped";
    seen.push_back(control);
    // A control reports one box; the layers list one box per row name in view.
    const json rows = report.contains("rows") ? report["rows"] : json::array({report});
    // Without this an empty list would pass unnoticed: all_of is true for no rows and the checking
    // loop would not run.
    ASSERT_FALSE(rows.empty()) << control << ": nothing in view";
    // The window's pixels follow the page's frames a little later: they are read again until
    // every box's text shows or the deadline passes.
    std::vector<std::pair<Rgb, int>> looks;
    // Each report gets up to a minute to be painted, but never beyond the test's overall deadline.
    const auto painted_by = std::min(until, Clock::now() + std::chrono::minutes(1));
    while (true) {
      Pixels pixels = window_pixels(display.x, *window);
      ASSERT_GT(pixels.width, 0);
      // Only the latest reading is kept, so looks[n] belongs to rows[n] and all rows are judged
      // from the same picture.
      looks.clear();
      for (const json& row : rows) looks.push_back(look_at(pixels, row["box"]));
      const bool all_shown = std::ranges::all_of(looks, [](const auto& look) { return look.second > 20; });
      // Running out of time is not a failure here: the last reading goes on to the checks below,
      // after a screenshot has been saved to show what was there.
      if (all_shown || Clock::now() >= painted_by) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / screenshots.at(control)));
    for (std::size_t n = 0; n < rows.size(); ++n) {
      const json& color = rows[n]["color"];
      // This is the colour the page's style declares, while the background comes from painted
      // pixels. The pair catches a theme that paints a chosen row in a ground the declared text
      // colour does not suit.
      const Rgb text{color[0], color[1], color[2]};
      const auto& [background, glyph_pixels] = looks[n];
      // 4.5 is the WCAG AA minimum for normal text. Grey 119,119,119 on white reaches only about
      // 4.48 and would fail.
      EXPECT_GE(contrast(text, background), 4.5)
          << control << " #" << n << ": text (" << text.r << "," << text.g << "," << text.b << ") on ("
          << background.r << "," << background.g << "," << background.b << ")";
      // Complements the contrast check, which would pass on a declared colour even if no text had
      // been drawn.
      EXPECT_GT(glyph_pixels, 20) << control << " #" << n << ": no text stands out from its row";
    }
    fs::create_directories(home_ / "home/Documents");
    // Lets the page go on: its probe polls for this file's existence and does not read it. It must
    // come after the pixels and the screenshot are taken, because the page then scrolls or changes
    // view. Failed EXPECTs do not prevent it, so one run covers the remaining controls too.
    std::ofstream(home_ / "home/Documents" / ("shot-" + control)) << "taken";
  }
  // A "done" that came early would otherwise pass with controls skipped; this demands all four,
  // once each and in the order of the walk.
  EXPECT_EQ(seen, (std::vector<std::string>{"fonts", "shape", "layers", "chooser"}));
  display.close(*window);
  // Closing the window must end the program by itself with exit code 0.
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

}  // namespace
