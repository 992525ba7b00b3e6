// The designer's eraser in the real program: a stroke across a picture element, a text and
// the side's background picture, with the mouse events the web view gets, erases in the
// program's own web view. The page reads the stored pictures back and reports their pixels
// and what one Undo brings back (screenshot kept in build/artifacts/).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// Drives one page script and checks the two JSON lines it sends back, the first after the stroke
// and the second after Undo. The script runs on both page loads and tells them apart by a phase
// kept in localStorage, so the test sees nothing of the first load. The geometry is fixed in the
// script: a 400x250 card, and a horizontal stroke at y=100 from x=150 to x=360. The pixel
// positions checked below are those card points moved into each element's own coordinates, so the
// design, the stroke and the expectations must change together.
constexpr auto kPatience = kLongestWait;

// Runs at every page load. The first load stores the design as the project state and
// reloads; the second erases in the designer and reports.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (test, what, ms = 600000) => {
    const started = Date.now();
    for (;;) {
      const found = test();
      if (found) return found;
      if (Date.now() - started > ms) throw new Error('waited in vain for ' + what);
      await sleep(50);
    }
  };
  const picture = (w, h, colour) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d');
    ctx.fillStyle = colour;
    ctx.fillRect(0, 0, w, h);
    return c.toDataURL('image/png');
  };
  const pixelsOf = async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const data = ctx.getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, at: (x, y) => Array.from(data.slice((y * c.width + x) * 4, (y * c.width + x) * 4 + 4)) };
  };
  try {
    if (document.readyState !== 'complete') await new Promise((resolve) => addEventListener('load', resolve, { once: true }));
    await until(() => document.getElementById('root')?.childElementCount, 'the page');
    // The page may still write its own project state at start-up (late on a busy machine),
    // over the design stored here: then the design is stored again, a few times at most.
    const stored = () => (localStorage.getItem('plix_default_saved_design') ?? '').includes('"name":"Eraser"');
    const tries = Number(localStorage.getItem('plix-e2e-tries') ?? 0);
    if (localStorage.getItem('plix-e2e-phase') !== 'erase' || (!stored() && tries < 5)) {
      localStorage.setItem('plix-e2e-tries', String(tries + 1));
      await sleep(1000 * tries);
      const design = {
        name: 'Eraser', dimensions: { width: 400, height: 250 }, unit: 'px', orientation: 'landscape',
        front: { bg: '#ffffff', bgImg: picture(40, 25, '#0000ff'), bgSize: 'cover', elements: [
          { id: 'pic', type: 'image', x: 50, y: 50, width: 200, height: 100, rotation: 0, content: picture(200, 100, '#ff0000') },
          { id: 'words', type: 'text', x: 270, y: 60, width: 100, height: 60, content: 'Asha Rao', fontSize: 24, color: '#000000' },
        ] },
        back: { bg: '#ffffff', elements: [] },
      };
      localStorage.setItem('plix_default_saved_design', JSON.stringify(design));
      localStorage.setItem('plix-e2e-phase', 'erase');
      location.reload();
      return;
    }
    localStorage.removeItem('plix-e2e-phase');
    // Opens the designer tab, again should the page not have taken the first click yet.
    await until(() => {
      if (document.querySelector('.nav-item.active')?.textContent.includes('Card Designer')) return true;
      [...document.querySelectorAll('.sidebar-nav .nav-item')].find((n) => n.textContent.includes('Card Designer'))?.click();
      return false;
    }, 'the designer tab');
    const card = await until(() => document.querySelector('.card-studio-canvas [data-el-id="pic"] img') && document.querySelector('.card-studio-canvas'), 'the designer');
    await sleep(500);
    document.querySelector('[title="Eraser Tool (Right-Click for shapes)"]').click();
    await sleep(300);
    const original = document.querySelector('[data-el-id="pic"] img').src;
    const box = card.getBoundingClientRect();
    const zoom = box.width / 400;
    const fire = (target, type, x, y, buttons) => target.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, button: 0, buttons, view: window, clientX: box.left + x * zoom, clientY: box.top + y * zoom,
    }));
    // Press on the picture, go right across the text, release over the bare background.
    fire(card, 'mousedown', 150, 100, 1);
    for (let x = 150; x <= 360; x += 10) {
      fire(window, 'mousemove', x, 100, 1);
      await sleep(16);
    }
    fire(window, 'mouseup', 360, 100, 0);
    await until(() => !document.querySelector('[data-eraser-preview]')
      && document.querySelector('[data-el-id="words"] img'), 'the erased pictures');
    await sleep(300);
    const out = {};
    const pic = await pixelsOf(document.querySelector('[data-el-id="pic"] img').src);
    out.pic = { size: [pic.width, pic.height], stroke: pic.at(100, 50), above: pic.at(100, 10) };
    const words = await pixelsOf(document.querySelector('[data-el-id="words"] img').src);
    let ink = 0;
    for (let y = 0; y < words.height; y += 1) for (let x = 0; x < words.width; x += 1) if (words.at(x, y)[3] > 128) ink += 1;
    out.words = { size: [words.width, words.height], ink, stroke: words.at(50, 40) };
    const layer = document.querySelector('.card-bg-image-layer img');
    const bg = await pixelsOf(layer.src);
    out.background = { size: [bg.width, bg.height], stroke: bg.at(200, 100), corner: bg.at(10, 10), fit: layer.style.objectFit };
    report({ erased: out });
    await sleep(1500);
    document.querySelector('[title="Undo / पूर्ववत करें (Ctrl+Z)"]').click();
    await sleep(500);
    report({
      undone: {
        pic: document.querySelector('[data-el-id="pic"] img').src === original,
        words: document.querySelector('[data-el-id="words"] img') === null,
        undoLeft: !document.querySelector('[title="Undo / पूर्ववत करें (Ctrl+Z)"]').disabled,
      },
    });
  } catch (error) {
    report({
      error: String(error && error.message || error),
      tab: document.querySelector('.nav-item.active')?.textContent ?? null,
      shown: [...document.querySelectorAll('.card-studio-canvas [data-el-id]')].map((n) => n.getAttribute('data-el-id')),
    });
  }
})();
)JS";

// The checks go in the order of the page's reports. Each ASSERT guards what follows it, since a
// missing window, line or key leaves nothing to compare, while the EXPECTs let one run show every
// wrong pixel.
TEST(EraserEndToEnd, AStrokeErasesPictureTextAndBackgroundInOneUndoableStep) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run in a virtual display (in_virtual_display.sh)";
  fs::path home = fs::temp_directory_path() / ("plix-eraser-e2e-" + std::to_string(getpid()));
  // The folder name holds only the process id, which the system can hand out again, so leftovers
  // under the same name are cleared first.
  remove_test_folder(home);
  fs::create_directories(home);
  fs::path probe = home / "probe.js";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(probe) << kProbe;
  {
    // The inner block ends the program's and the display's lifetime before the folder they work
    // with is removed.
    Program program(home, probe);
    // One deadline covers finding the window and both reports; a slow start leaves less time for
    // the later steps.
    auto until = Clock::now() + kPatience;
    VirtualDisplay display;
    auto window = display.find("PLIX CARDWRIGHT", until);
    ASSERT_TRUE(window) << "the window did not appear";

    auto line = program.read_line(until);
    ASSERT_TRUE(line) << "the page sent no report";
    // With exceptions off, malformed text becomes a discarded value instead of throwing. It
    // contains no keys, so the ASSERT on "erased" catches it as well as an error report from the
    // page.
    json report = json::parse(*line, nullptr, false);
    // Adds the page's whole report to every failure message in this scope, including the page's
    // own error text.
    SCOPED_TRACE(report.dump());
    // Taken before the first check on the report, so the picture exists when a check fails. The
    // page waits 1.5 seconds between this report and its click on Undo, which leaves time to
    // capture the erased state.
    save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / "eraser-e2e.png");
    ASSERT_TRUE(report.contains("erased"));
    // A const json does not add a missing key on access, so the keys read below must exist. The
    // page fills the whole object before it reports.
    const json& erased = report["erased"];
    EXPECT_EQ(erased["pic"]["size"], json::array({200, 100}));
    // Index 3 is alpha. Pixel (100,50) of the picture, which stands at (50,50), is card point
    // (150,100), where the mouse was pressed.
    EXPECT_EQ(erased["pic"]["stroke"][3], 0) << "the stroke's path is clear";
    // Pixel (100,10) is card point (150,60), 40 units above the stroke's line, so the original
    // opaque red must be unchanged.
    EXPECT_EQ(erased["pic"]["above"], json::array({255, 0, 0, 255})) << "away from it the picture stays";
    // The text element now holds a picture with the size of its frame.
    EXPECT_EQ(erased["words"]["size"], json::array({100, 60}));
    // The page counts the pixels with alpha above 128. A blank picture would also pass the check
    // on the stroke's path, so this one proves that the letters were drawn before erasing.
    EXPECT_GT(erased["words"]["ink"].get<int>(), 100) << "the erased text keeps its letters";
    // Pixel (50,40) of the text at (270,60) is card point (320,100), short of the stroke's end at
    // x=360.
    EXPECT_EQ(erased["words"]["stroke"][3], 0);
    // The background was stored as 40x25 pixels; it comes back at the card's own 400x250, so its
    // pixels can be addressed in card coordinates.
    EXPECT_EQ(erased["background"]["size"], json::array({400, 250}));
    // Card point (200,100) lies under the picture element, which spans x 50 to 250. The stroke has
    // to go through to the background there, not stop at the topmost element.
    EXPECT_EQ(erased["background"]["stroke"][3], 0);
    EXPECT_EQ(erased["background"]["corner"], json::array({0, 0, 255, 255}));
    // The design was stored with "cover"; the erased background must be shown with "fill" instead.
    EXPECT_EQ(erased["background"]["fit"], "fill");

    line = program.read_line(until);
    ASSERT_TRUE(line) << "the page sent no report after Undo";
    json undone = json::parse(*line, nullptr, false);
    SCOPED_TRACE(undone.dump());
    // If the page throws after its first report, for example because the Undo button is not found,
    // its second line holds "error" and the test stops here.
    ASSERT_TRUE(undone.contains("undone"));
    // The page compares the image source with the one it noted before the stroke, so the same
    // picture data must return, not just a similar one.
    EXPECT_EQ(undone["undone"]["pic"], true) << "one Undo brings the picture back";
    // True when the text element no longer contains an image, which means it is shown as text
    // again.
    EXPECT_EQ(undone["undone"]["words"], true) << "and the text";
    // The page reports the negated disabled state of the Undo button: false means that nothing is
    // left to undo after a single click.
    EXPECT_EQ(undone["undone"]["undoLeft"], false) << "the stroke was one history entry";
    display.close(*window);
    // Waits with a fresh deadline, so the time used up above does not shorten the shutdown. The
    // exit status is not checked here.
    program.wait_exit(Clock::now() + kPatience);
  }
  remove_test_folder(home);
}

}  // namespace
