// The designer's files in the real program: a saved template lands in both working folders, the
// JSON download and a PNG export land where the user types a path into the native save dialog
// (outside Documents: a picked path joins the file-system scope), byte for byte, and a save whose
// first file cannot be written leaves the other folder's old file as it was.
#include <gtest/gtest.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <iterator>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// Covers the whole first test as one shared deadline; both tests also grant it afresh for the
// program's exit.
constexpr auto kPatience = kLongestWait;

// What both page scripts begin with: the report, a wait for a condition, and the designer's
// save dialog's controls.
constexpr const char* kPageHelpers = R"JS(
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
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  const typeName = (text) => {
    const input = document.getElementById('save-template-input');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const exists = (path) => host.invoke('plugin:fs|exists', { path }).catch(() => false);
)JS";

// The page's half: opens the designer and works its dialogs as a user would; reports each
// stage as one JSON line.
const std::string kScript = std::string("(async () => {\n") + kPageHelpers + R"JS(
  try {
    if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
    await until(() => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((n) => n.textContent.includes('Card Designer')))
      .then((item) => item.click());
    await until(() => document.querySelector('.card-studio-canvas'));
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    const folder = docs + '/PLIX CARDWRIGHT';

    // A save writes both files.
    document.querySelector('[title="Save Template JSON"]').click();
    await until(() => document.getElementById('save-template-input'));
    typeName('Staff Card #2');
    button('💾 Save Template').click();
    await until(async () => await exists(folder + '/Templates/Staff_Card__2.json') && exists(folder + '/Designs/Staff_Card__2.json'));
    report({ stage: 'saved' });

    // The JSON download asks where; the test types a path outside Documents.
    document.querySelector('[title="Save Template JSON"]').click();
    await until(() => document.getElementById('save-template-input'));
    typeName('id-card front');
    button('📥 Download JSON File (for Website Upload)').click();
    await until(() => exists('@PICKED@/download.json'));
    await until(() => !document.getElementById('save-template-input'));
    report({ stage: 'downloaded' });

    // A PNG of the front at the default scale, to a typed path.
    document.querySelector('[title="Save Template JSON"]').click();
    await until(() => document.querySelector('.open-png-export'));
    document.querySelector('.open-png-export').click();
    await until(() => document.querySelector('.png-export-start'));
    const size = document.querySelector('.card-studio-canvas').style;
    document.querySelector('.png-export-start').click();
    await until(() => exists('@PICKED@/card.png'));
    await until(() => !document.querySelector('.png-export-dialog'));
    report({ stage: 'exported', width: parseFloat(size.width), height: parseFloat(size.height) });

    // A save whose first file cannot be written; the test answers the overwrite question.
    await until(() => exists(docs + '/go'));
    document.querySelector('[title="Save Template JSON"]').click();
    await until(() => document.getElementById('save-template-input'));
    typeName('Locked');
    button('💾 Save Template').click();
    await until(() => !document.getElementById('save-template-input'));
    const stored = JSON.parse(localStorage.getItem('plix_browser_saved_templates'));
    report({ stage: 'refused', stored: stored.map((e) => [e.name, 'writtenFileName' in e]) });

    // Downloads the page starts itself: the first saved where the test says, the second cancelled.
    const download = (name, text) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
    };
    await until(() => exists(docs + '/go2'));
    download('page-download.txt', 'downloaded by the page');
    await until(() => exists(docs + '/go3'));
    download('page-cancelled.txt', 'never written');
    report({ stage: 'downloads' });
  } catch (error) {
    report({ stage: 'error', error: String(error?.message ?? error) });
  }
})();
)JS";

// A design with a picture of about 3 MB as its background, saved five times under five names:
// every save reaches both working folders whole, however little the web view's storage holds.
const std::string kBigSaveScript = std::string("(async () => {\n") + kPageHelpers + R"JS(
  try {
    if (document.readyState !== 'complete') await new Promise((r) => addEventListener('load', r, { once: true }));
    await until(() => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((n) => n.textContent.includes('Card Designer')))
      .then((item) => item.click());
    await until(() => document.querySelector('.card-studio-canvas'));
    const docs = await host.invoke('plugin:path|resolve_directory', { directory: 'Document' });
    const folder = docs + '/PLIX CARDWRIGHT/Templates';

    // Noise does not compress: a PNG of 1000 x 1000 noisy pixels is about 3 MB.
    const canvas = document.createElement('canvas');
    canvas.width = 1000;
    canvas.height = 1000;
    const context = canvas.getContext('2d');
    const pixels = context.createImageData(1000, 1000);
    for (let i = 0; i < pixels.data.length; i++) pixels.data[i] = i % 4 === 3 ? 255 : Math.floor(Math.random() * 256);
    context.putImageData(pixels, 0, 0);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    const chooser = document.querySelector('.background-chooser');
    const files = new DataTransfer();
    files.items.add(new File([blob], 'background.png', { type: 'image/png' }));
    chooser.files = files.files;
    chooser.dispatchEvent(new Event('change', { bubbles: true }));
    await until(() => document.querySelector('.bg-preview'));

    for (let n = 1; n <= 5; n++) {
      document.querySelector('[title="Save Template JSON"]').click();
      await until(() => document.getElementById('save-template-input'));
      typeName('Big ' + n);
      button('💾 Save Template').click();
      await until(async () => !document.getElementById('save-template-input') && await exists(folder + '/Big_' + n + '.json'));
    }
    report({ stage: 'saved', pictureBytes: blob.size });
  } catch (error) {
    report({ stage: 'error', error: String(error?.message ?? error) });
  }
})();
)JS";

// Reads four bytes as a big-endian number, the byte order of PNG. Each char goes through uint8_t
// first, because a negative char would otherwise spread its sign over the higher bits. Bytes 00 00
// 03 E8 give 3 * 256 + 232 = 1000. The caller makes sure that at + 3 lies inside the string.
std::uint32_t be32(const std::string& bytes, std::size_t at) {
  return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// Computes the CRC-32 that PNG stores after each chunk, bit by bit and without a table, which is
// fast enough for one picture in a test. The register starts with all bits set and is inverted at
// the end; leaving out either step gives a value that matches no chunk.
std::uint32_t crc32(const std::string& bytes, std::size_t from, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < from + length; ++i) {
    crc ^= std::uint8_t(bytes[i]);
    // The subtraction turns the lowest bit into a mask: 1 becomes all ones and applies the
    // polynomial, 0 stays 0 and leaves a plain shift.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The size a PNG file declares, when every chunk's checksum holds and it ends with IEND; a file
// cut short or changed in transit fails here.
std::optional<std::pair<std::uint32_t, std::uint32_t>> intact_png_size(const std::string& bytes) {
  // The signature holds a CR LF pair and a lone LF, so a file whose line ends were converted on
  // the way already fails here.
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) return std::nullopt;
  std::size_t at = 8;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so 12 bytes are the
  // least that can follow. An IHDR with 13 data bytes starts at 8 and puts the next chunk at 8 +
  // 12 + 13 = 33.
  while (at + 12 <= bytes.size()) {
    std::uint32_t length = be32(bytes, at);
    // The declared length is checked against the file before it is used, so the checksum below
    // does not read past the end of a shortened file.
    if (at + 12 + length > bytes.size()) return std::nullopt;
    // The checksum covers the type and the data but not the length field. For the IHDR at 8 that
    // is 17 bytes from 12, compared with the value stored at 29.
    if (crc32(bytes, at + 4, 4 + length) != be32(bytes, at + 8 + length)) return std::nullopt;
    std::string type = bytes.substr(at + 4, 4);
    if (type == "IHDR") size = {be32(bytes, at + 8), be32(bytes, at + 12)};
    at += 12 + length;
    // Bytes after IEND count as damage. If no IHDR came before it, size is still empty and the
    // result is the same as for a broken file.
    if (type == "IEND") return at == bytes.size() ? size : std::nullopt;
  }
  // Reached when the bytes run out before an IEND chunk, for example when the file was cut exactly
  // between two chunks.
  return std::nullopt;
}

// Gives the window the keyboard, as a click on it would.
void focus(::Display* x, Window window) {
  // X refuses the focus to a window that is not viewable yet, so callers let a new dialog settle
  // before they come here.
  XSetInputFocus(x, window, RevertToParent, CurrentTime);
  XWindowAttributes attributes;
  XGetWindowAttributes(x, window, &attributes);
  // Also puts the pointer at the window's middle, for window managers that let the focus follow
  // it. Screen -1 means the screen the pointer is already on.
  XTestFakeMotionEvent(x, -1, attributes.x + attributes.width / 2, attributes.y + attributes.height / 2, 0);
  // Xlib keeps requests in a buffer; without the flush they could wait there while the test
  // sleeps.
  XFlush(x);
}

void press_return(::Display* x, Window window) {
  focus(x, window);
  KeyCode code = XKeysymToKeycode(x, XK_Return);
  // A key needs both its press and its release; with the press alone the server would treat Return
  // as held down and repeat it.
  XTestFakeKeyEvent(x, code, True, 0);
  XTestFakeKeyEvent(x, code, False, 0);
  XFlush(x);
}

// Types into the window as the keyboard does.
void type_text(::Display* x, Window window, const std::string& text) {
  focus(x, window);
  // Sends one key with Shift wrapped around it when needed. Shift goes down before the key and up
  // after it, since the server applies the modifiers that are held at the moment of the press. The
  // short pause spaces the strokes out for the receiving field.
  auto key = [&](KeySym sym, bool shifted) {
    KeyCode code = XKeysymToKeycode(x, sym);
    KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(x, shift, True, 0);
    XTestFakeKeyEvent(x, code, True, 0);
    XTestFakeKeyEvent(x, code, False, 0);
    if (shifted) XTestFakeKeyEvent(x, shift, False, 0);
    XFlush(x);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  // Everything typed so far in the name field is replaced.
  KeyCode control = XKeysymToKeycode(x, XK_Control_L);
  // Control is held around the A by hand, because key() knows only Shift. It must be released
  // before the loop, or the path's letters would arrive as shortcuts.
  XTestFakeKeyEvent(x, control, True, 0);
  key(XK_a, false);
  XTestFakeKeyEvent(x, control, False, 0);
  for (char c : text) {
    // XStringToKeysym looks keys up by name. A letter or digit is its own name, but "/" is called
    // "slash", so the punctuation is mapped by hand. Another mark or a space in the path would
    // find no key and needs its own case here.
    KeySym sym = c == '/'   ? XK_slash
                 : c == '.' ? XK_period
                 : c == '-' ? XK_minus
                 : c == '_' ? XK_underscore
                            : XStringToKeysym(std::string(1, c).c_str());
    KeyCode code = XKeysymToKeycode(x, sym);
    // A key whose unshifted symbol differs from the wanted one needs Shift. For "A" the key's
    // plain symbol is "a", so it is shifted; on a US layout "_" shares its key with "-" and is
    // shifted too, while "-" itself is not.
    bool shifted = XkbKeycodeToKeysym(x, code, 0, 0) != sym;
    key(sym, shifted);
  }
  // Return accepts the dialog, so the path must be complete by now.
  key(XK_Return, false);
}

class DesignerStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run in a virtual display (in_virtual_display.sh)";
    // The process id keeps runs at the same time apart. A folder left by an earlier process with
    // the same id is removed next, so old files cannot satisfy the page's waits for a file to
    // exist.
    home_ = fs::temp_directory_path() / ("plix-e2e-storage-" + std::to_string(getpid()));
    remove_test_folder(home_);
    // The save dialogs get full paths into this folder, so it must exist before anything is typed.
    // It lies beside the program's home, not under its Documents.
    fs::create_directories(home_ / "picked");
  }
  void TearDown() override { remove_test_folder(home_); }
  fs::path home_;
};

TEST_F(DesignerStorage, SaveDownloadExportAndARefusedWrite) {
  const fs::path picked = home_ / "picked";
  const fs::path documents = home_ / "home/Documents/PLIX CARDWRIGHT";
  // "Locked" cannot be written in "Templates": its name is taken by a folder with a file in it.
  fs::create_directories(documents / "Templates/Locked.json");
  // The file inside keeps the folder from being cleared away by a plain remove, which would delete
  // an empty one. The folders are prepared before the program starts.
  std::ofstream(documents / "Templates/Locked.json/keep") << "x";
  fs::create_directories(documents / "Designs");
  // Deliberately not JSON: the text is compared as it stands after the refused save, so a rewrite
  // of any kind shows.
  std::ofstream(documents / "Designs/Locked.json") << "old template";

  fs::path script = home_ / "storage.js";
  // The path lands inside single-quoted JavaScript strings, so it must hold no quote or backslash.
  // The same folder is used for the typed paths below, and the page waits for the files there.
  std::ofstream(script) << replaced(kScript, "@PICKED@", picked.string());
  Program program(home_, script);
  // One deadline is shared by all the stages, so a slow early stage leaves less time for the later
  // ones.
  auto until = Clock::now() + kPatience;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";

  // Closes message boxes; types `path` into the save dialog of this title once it shows.
  auto answer_save_dialog = [&](const std::string& title, const fs::path& path) {
    // Looks again every 100 ms until the deadline. Boxes with another title are messages from
    // earlier steps and are closed on the way, so a dialog expected later must not be open during
    // this call. Returning true means that the path was typed, not that the file is written; the
    // callers check that separately.
    while (Clock::now() < until) {
      for (Window box : display.dialogs_of(*window)) {
        if (display.title_of(box) == title) {
          // Gives the dialog time to be drawn and ready for keys before the picture is taken and
          // the path is typed.
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          // The folder the dialog opens in, as the user sees it.
          save_screenshot(display.x, box, fs::path(PLIX_ARTIFACTS) / ("designer-save-dialog-" + path.stem().string() + ".png"));
          type_text(display.x, box, path.string());
          return true;
        }
        display.close(box);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  auto next_stage = [&]() {
    auto line = program.read_line(until);
    // No line before the deadline gives a null value, whose "stage" equals none of the expected
    // names, so the caller's assertion fails. An "error" stage from the page fails there too, and
    // the dump shows its message.
    return line ? json::parse(*line, nullptr, false) : json();
  };

  json saved = next_stage();
  ASSERT_EQ(saved["stage"], "saved") << saved.dump();
  for (const char* folder : {"Templates", "Designs"}) {
    // The space and the "#" each become an underscore in the file name, so "Staff Card #2" is
    // stored as Staff_Card__2.json, while the name inside the file stays as typed.
    json file = json::parse(read_file(documents / folder / "Staff_Card__2.json"), nullptr, false);
    EXPECT_EQ(file["name"], "Staff Card #2") << folder;
    EXPECT_TRUE(file["front"]["elements"].is_array()) << folder;
  }

  ASSERT_TRUE(answer_save_dialog("Save File", picked / "download.json")) << "no save dialog for the JSON";
  json downloaded = next_stage();
  ASSERT_EQ(downloaded["stage"], "downloaded") << downloaded.dump();
  json download = json::parse(read_file(picked / "download.json"), nullptr, false);
  EXPECT_EQ(download["name"], "id-card front");
  // Parses the text and writes it again, which gives the same bytes only if the layout matches.
  // ordered_json is needed because plain json sorts the keys and would differ even for a correct
  // file.
  EXPECT_EQ(read_file(picked / "download.json"),
            nlohmann::ordered_json::parse(read_file(picked / "download.json")).dump(2))
      << "the JSON text is indented by two spaces";

  // The page is already opening this export: it goes from one dialog to the next by itself and
  // reports after the file exists and its own dialog has gone.
  ASSERT_TRUE(answer_save_dialog("Save High-Res PNG (FRONT Side)", picked / "card.png"))
      << "no save dialog for the PNG";
  json exported = next_stage();
  ASSERT_EQ(exported["stage"], "exported") << exported.dump();
  auto size = intact_png_size(read_file(picked / "card.png"));
  ASSERT_TRUE(size) << "the PNG on disk is not the whole image";
  // The default export has three pixels for each CSS pixel of the canvas, so a canvas 300 wide
  // must give a picture 900 wide. The page measures the canvas itself, which keeps the card's size
  // out of this test.
  EXPECT_EQ(size->first, exported["width"].get<double>() * 3);
  EXPECT_EQ(size->second, exported["height"].get<double>() * 3);

  // The messages so far closed, the page goes on to ask the overwrite question: Yes (the
  // default button) is pressed.
  for (Window box : display.dialogs_of(*window)) display.close(box);
  // The loop further down takes the first box it finds for the overwrite question, so the old ones
  // must really be gone before the page is let on.
  while (Clock::now() < until && !display.dialogs_of(*window).empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The page checks only whether this file exists, not what it holds. Until then it waits, so no
  // new question can mix with the boxes just closed.
  std::ofstream(home_ / "home/Documents/go") << "go";
  std::optional<Window> question;
  while (Clock::now() < until && !question) {
    auto boxes = display.dialogs_of(*window);
    if (!boxes.empty()) question = boxes.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(question) << "no overwrite question";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Goes to the question box itself, not the main window, so that the key reaches its default
  // button.
  press_return(display.x, *question);
  json refused = next_stage();
  ASSERT_EQ(refused["stage"], "refused") << refused.dump();
  EXPECT_EQ(read_file(documents / "Designs/Locked.json"), "old template");
  // The entry is stored, not marked as written: a later scan keeps it.
  EXPECT_EQ(refused["stored"].back(), (json{"Locked", false}));
  // Two files are expected here, the untouched old one and the one saved at the start. Anything
  // else, such as a temporary file from the refused save, is reported by name.
  for (const auto& entry : fs::directory_iterator(documents / "Designs")) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "Locked.json" || name == "Staff_Card__2.json") << "left behind: " << name;
  }
  save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / "designer-storage-e2e.png");

  // A page download opens the save dialog with the page's name; Cancel writes nothing.
  for (Window box : display.dialogs_of(*window)) display.close(box);
  std::ofstream(home_ / "home/Documents/go2") << "go";
  ASSERT_TRUE(answer_save_dialog("Save File", picked / "page-download.txt")) << "no dialog for a download";
  // The file can exist before its text is complete, so the loop waits for the content and not just
  // for the file. On a timeout the comparison below fails and shows what was there.
  while (Clock::now() < until && read_file(picked / "page-download.txt") != "downloaded by the page") {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(read_file(picked / "page-download.txt"), "downloaded by the page");
  std::ofstream(home_ / "home/Documents/go3") << "go";
  std::optional<Window> cancelled;
  // Searches by title and closes nothing, unlike answer_save_dialog, because this dialog is to be
  // dismissed without a path.
  while (Clock::now() < until && !cancelled) {
    for (Window box : display.dialogs_of(*window)) {
      if (display.title_of(box) == "Save File") cancelled = box;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(cancelled) << "no dialog for the second download";
  display.close(*cancelled);
  // There is no event to wait for when nothing should happen, so a fixed second gives an unwanted
  // file time to appear.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // Searches the whole test folder, because an unwanted file might land in any folder of the
  // program's home. Position 0 means that the name begins with the text, so a partial file with an
  // added ending is caught as well.
  for (const auto& entry : fs::recursive_directory_iterator(home_)) {
    EXPECT_NE(entry.path().filename().string().find("page-cancelled"), 0u) << entry.path();
  }

  // Leftover boxes are closed before the main window, so that none stands in the way of a normal
  // exit with code 0.
  for (Window box : display.dialogs_of(*window)) display.close(box);
  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

TEST_F(DesignerStorage, FiveSavesOfALargeDesignAllReachTheDisk) {
  const fs::path documents = home_ / "home/Documents/PLIX CARDWRIGHT";
  fs::path script = home_ / "big.js";
  std::ofstream(script) << kBigSaveScript;
  Program program(home_, script);
  // Five saves of a picture this large get a deadline of their own instead of kPatience.
  auto until = Clock::now() + std::chrono::seconds(120);
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";

  // The page reports once all five saves are on disk; the messages of each save are closed
  // while it works.
  std::optional<std::string> line;
  while (!line && Clock::now() < until) {
    // The page starts the next save only after the last one's dialog is gone, so boxes must be
    // closed again and again during the wait and not once at the end.
    for (Window box : display.dialogs_of(*window)) display.close(box);
    // Waits at most 300 ms at a time so that the boxes get their turn, and std::min keeps the last
    // wait inside the overall deadline.
    line = program.read_line(std::min(until, Clock::now() + std::chrono::milliseconds(300)));
  }
  ASSERT_TRUE(line) << "the page did not report";
  json saved = json::parse(*line, nullptr, false);
  ASSERT_EQ(saved["stage"], "saved") << saved.dump();
  // Proves that the picture was large enough for the test to mean something. A million pixels with
  // three random bytes each hold 3,000,000 bytes that hardly shrink; as base64, five of them come
  // to about 20 million characters.
  ASSERT_GT(saved["pictureBytes"].get<double>(), 2.9e6);

  for (int n = 1; n <= 5; ++n) {
    for (const char* folder : {"Templates", "Designs"}) {
      const fs::path file = documents / folder / ("Big_" + std::to_string(n) + ".json");
      json design = json::parse(read_file(file), nullptr, false);
      // A file cut off in the middle parses to a discarded value here instead of throwing, so the
      // failure can name the file. The fields are read only after this check.
      ASSERT_FALSE(design.is_discarded()) << file << " is not whole JSON";
      EXPECT_EQ(design["name"], "Big " + std::to_string(n)) << file;
      const std::string picture = design["front"]["bgImg"].get<std::string>();
      // rfind with start 0 can match only at the very beginning, so this is a test for the prefix.
      EXPECT_EQ(picture.rfind("data:image/png;base64,", 0), 0u) << file;
      // Base64 writes 4 characters for every 3 bytes, so 3,000,000 bytes need 4,000,000
      // characters. The prefix and any padding come on top, which is why the text may be longer
      // but not shorter.
      EXPECT_GE(picture.size(), saved["pictureBytes"].get<double>() * 4 / 3) << file << ": the picture is cut short";
    }
  }
  save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / "designer-large-saves-e2e.png");
  for (Window box : display.dialogs_of(*window)) display.close(box);
  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
}

}  // namespace
