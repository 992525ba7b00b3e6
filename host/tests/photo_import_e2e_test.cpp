// The photo import's pixel work in the real program: a photo turned by its EXIF orientation,
// handed to the host by transfer, comes out of the host's crop as the web view itself
// shows it; the crop is written only into the granted folders.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

// A probe in the page builds a small JPEG with four coloured quarters and an orientation mark,
// sends it through the host's open, small picture and crop calls, and reports sizes, corner
// colours and refusals in a single JSON line. The test takes the web view's own decoding as the
// reference and compares the host's crop with it through near, which allows for JPEG loss. A crop
// uses up its handle, so the probe opens the photo a second time for the attempt outside the
// granted folders.
constexpr auto kPatience = kLongestWait;

// The orientation block is spliced in after the JPEG's two start bytes. Its length field counts
// its own two bytes: exif holds 6 + 26 = 32 bytes, so the field is 34, written high byte first as
// 0 and 34; a change to the block must keep this sum. Corners are sampled 3 pixels in from the
// edges and listed top left, top right, bottom left, bottom right. The crop calls that should
// succeed are not wrapped in settle, so a rejection ends the probe with an "error" report.
constexpr const char* kProbe = R"JS(
(async () => {
  const report = (o) => window.webkit.messageHandlers.plixAutomation.postMessage(JSON.stringify(o));
  const host = window.__PLIX_HOST__;
  const settle = (p) => p.then((ok) => ({ ok }), (err) => ({ err: String(err) }));
  const docs = '@DOCS@';
  const outsidePath = '@OUTSIDE@';
  // The colours at the four corners of a picture as the web view decodes it, and its size.
  async function seen(blob) {
    const bitmap = await createImageBitmap(blob);
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data.subarray(0, 3));
    const [w, h] = [bitmap.width, bitmap.height];
    return { width: w, height: h, corners: [at(3, 3), at(w - 4, 3), at(3, h - 4), at(w - 4, h - 4)] };
  }
  try {
    // 64 by 48 as stored: red, green / blue, white; then marked "turn a quarter clockwise to
    // show" (EXIF orientation 6) in an EXIF block right after the start.
    const canvas = document.createElement('canvas');
    canvas.width = 64;
    canvas.height = 48;
    const c = canvas.getContext('2d');
    [['#ff0000', 0, 0], ['#00ff00', 32, 0], ['#0000ff', 0, 24], ['#ffffff', 32, 24]].forEach(([fill, x, y]) => {
      c.fillStyle = fill;
      c.fillRect(x, y, 32, 24);
    });
    const stored = new Uint8Array(await (await new Promise((r) => canvas.toBlob(r, 'image/jpeg', 1))).arrayBuffer());
    const tiff = [0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0];
    const exif = [0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
    const app1 = [0xff, 0xe1, (exif.length + 2) >> 8, (exif.length + 2) & 255, ...exif];
    const turned = new Blob([stored.subarray(0, 2), new Uint8Array(app1), stored.subarray(2)], { type: 'image/jpeg' });

    const out = { webView: await seen(turned) };
    const photoBytes = new Uint8Array(await turned.arrayBuffer());
    const opened = await host.invokeWithBytes('plugin:photo|open', { side: 800 }, photoBytes);
    out.opened = { width: opened.width, height: opened.height, smallWidth: opened.smallWidth, smallHeight: opened.smallHeight };
    // The small picture, read as bytes, once.
    const small = await host.invokeForBytes('plugin:photo|small', { handle: opened.handle });
    out.small = await seen(new Blob([small], { type: 'image/jpeg' }));
    out.smallAgain = await settle(host.invokeForBytes('plugin:photo|small', { handle: opened.handle }));
    const crop = (handle, path) => host.invoke('plugin:photo|crop', {
      handle, box: { x: 0, y: 0, width: opened.width, height: opened.height }, width: opened.width, height: opened.height,
      quality: 100, thumbnail: { width: 12, height: 16, quality: 85 }, path,
    });
    const cropped = await crop(opened.handle, docs + '/turned.jpg');
    out.croppedPath = cropped.path;
    const written = await host.invoke('plugin:fs|read_file', { path: docs + '/turned.jpg' });
    out.host = await seen(new Blob([Uint8Array.from(atob(written), (ch) => ch.charCodeAt(0))], { type: 'image/jpeg' }));

    const again = await host.invokeWithBytes('plugin:photo|open', { side: 800 }, photoBytes);
    // A token to read bytes takes none: a POST under it reaches nothing, and spends it.
    const smallToken = await host.invoke('plugin:photo|small', { handle: again.handle, transfer: true });
    const status = (init) => fetch('/__transfer/' + smallToken, init).then((response) => response.status, String);
    out.smallPosted = [await status({ method: 'POST', body: new Uint8Array([1]) }), await status({})];
    const outside = await crop(again.handle, outsidePath);
    out.outside = { path: outside.path, writeError: outside.writeError, kept: typeof outside.jpeg === 'string' };
    out.spent = await settle(crop(again.handle, docs + '/again.jpg'));
    report(out);
  } catch (error) {
    report({ error: `${error}\n${error?.stack ?? ''}` });
  }
})();
)JS";

// Compares red, green and blue one by one and allows a difference of up to 24 in each, since JPEG
// does not keep colours exactly: 231 passes for 255, 230 does not. Both values must be arrays of
// at least three numbers; anything else makes the JSON library throw, which fails the test.
bool near(const json& a, const json& b) {
  for (int k = 0; k < 3; ++k) {
    if (std::abs(a[k].get<int>() - b[k].get<int>()) > 24) return false;
  }
  return true;
}

TEST(PhotoImportEndToEnd, ATurnedPhotoIsCroppedAsTheWebViewShowsIt) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  // The folder is emptied before use, because an outside.jpg left from an earlier run would fail
  // the check that nothing was written there.
  fs::path home = fs::temp_directory_path() / ("plix-photo-e2e-" + std::to_string(getpid()));
  remove_test_folder(home);
  fs::create_directories(home);
  const fs::path docs = home / "home/Documents";
  fs::path probe = home / "probe.js";
  // The test's own folder lies outside every folder the program may write.
  const fs::path outside = home / "outside.jpg";
  // Both paths land inside single-quoted JavaScript strings, so they must hold no quote or
  // backslash.
  std::ofstream(probe) << replaced(replaced(kProbe, "@DOCS@", docs.string()), "@OUTSIDE@", outside.string());
  {
    // The block ends the program before its folder is removed at the end.
    Program program(home, probe);
    // The window and the page's report share this one deadline; the exit at the end gets its own.
    auto until = Clock::now() + kPatience;
    VirtualDisplay display;
    auto window = display.find("PLIX CARDWRIGHT", until);
    ASSERT_TRUE(window) << "the window did not appear";
    auto line = program.read_line(until);
    ASSERT_TRUE(line) << "the page sent no report";
    json out = json::parse(*line, nullptr, false);
    SCOPED_TRACE(out.dump());
    // An ASSERT, because an error report carries none of the keys read below.
    ASSERT_FALSE(out.contains("error"));
    // The web view shows the photo turned: 48 by 64, red at the top right.
    EXPECT_EQ(out["webView"]["width"], 48);
    // The reference is checked first: if the web view did not turn the photo, comparing the crop
    // with it would prove nothing.
    EXPECT_EQ(out["webView"]["height"], 64);
    // A quarter turn clockwise moves the stored top left to the top right. Red, green / blue,
    // white becomes blue, red / white, green, so corner 1 is red.
    EXPECT_TRUE(near(out["webView"]["corners"][1], json{255, 0, 0}));
    // The probe asks for a side of 800, more than the photo's 64, and the small picture keeps the
    // photo's size instead of being enlarged.
    EXPECT_EQ(out["opened"], (json{{"width", 48}, {"height", 64}, {"smallWidth", 48}, {"smallHeight", 64}}));
    EXPECT_EQ(out["small"]["width"], 48);
    // The small picture must arrive already turned, as the probe's splice adds no orientation mark
    // to it.
    EXPECT_TRUE(near(out["small"]["corners"][1], json{255, 0, 0}));
    // Reading the small picture uses up that picture but not the handle: the crop after it still
    // works with the same one.
    EXPECT_EQ(out["smallAgain"]["err"], "the photo's small picture is no longer held (unknown or expired handle, or already read)");
    // The first 404 is the POST, the second a plain GET with the same token. The GET fails too
    // because the POST has spent it.
    EXPECT_EQ(out["smallPosted"], (json{404, 404}));
    EXPECT_EQ(out["croppedPath"], (docs / "turned.jpg").string());
    // The crop box covers the whole turned photo and the output has the same size, so corners can
    // be compared place by place.
    EXPECT_EQ(out["host"]["width"], 48);
    EXPECT_EQ(out["host"]["height"], 64);
    // The four corners differ in colour, so a mirrored picture or a wrong turn fails even where
    // the size is right.
    for (int corner = 0; corner < 4; ++corner) {
      EXPECT_TRUE(near(out["host"]["corners"][corner], out["webView"]["corners"][corner])) << "corner " << corner;
    }
    // Outside the granted folders nothing is written; the photo comes back to the page.
    EXPECT_TRUE(out["outside"]["path"].is_null());
    // A refused write is part of a normal answer and not a rejected call, so the page can still
    // use the picture that comes with it.
    EXPECT_EQ(out["outside"]["writeError"], "forbidden path: " + outside.string());
    // The probe reports only whether the picture came back as a string, which keeps the line
    // short.
    EXPECT_EQ(out["outside"]["kept"], true);
    // Looks at the disk itself and does not rely on what the page reports.
    EXPECT_FALSE(fs::exists(outside));
    // A handle is spent by its crop.
    EXPECT_EQ(out["spent"], (json{{"err", "the photo is no longer held (unknown or expired handle)"}}));
    display.close(*window);
    EXPECT_EQ(program.wait_exit(Clock::now() + kPatience), 0);
  }
  remove_test_folder(home);
}

}  // namespace
