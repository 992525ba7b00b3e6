// The bulk generator in the real program: three records restored from the project state are
// generated front and back through the page's own buttons; the cards land as real PNG files
// under Documents/PLIX CARDWRIGHT/Generated Cards/<dataset>/, "📂 Open Folder" hands that
// folder to the system's file opener and "🖨️ Open in Print Center" opens the print tab.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <iterator>
#include <nlohmann/json.hpp>

#include "e2e_support.hpp"

namespace {

using namespace plix_e2e;
using nlohmann::json;

constexpr auto kPatience = kLongestWait;

// Runs at every page load. The first load stores the records, a photo and a design as the
// project state and reloads; the second generates through the generator page and reports.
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
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim().includes(text));
  try {
    if (document.readyState !== 'complete') await new Promise((resolve) => addEventListener('load', resolve, { once: true }));
    await until(() => document.getElementById('root')?.childElementCount, 'the page');
    if (localStorage.getItem('plix-e2e-phase') !== 'generate') {
      const canvas = document.createElement('canvas');
      canvas.width = 300;
      canvas.height = 400;
      const ctx = canvas.getContext('2d');
      ctx.fillStyle = '#00c000';
      ctx.fillRect(0, 0, 300, 400);
      const records = ['Asha Rao', 'Ravi Kumar', 'Meena Das'].map((Name, i) => ({ Name, Roll: 'R-' + (101 + i), Photo: i === 0 ? 'asha.jpg' : '', plix_id: 'rec_e2eclass_' + i }));
      const design = {
        name: 'E2E', dimensions: { width: 350, height: 500 }, unit: 'px', orientation: 'portrait',
        front: { bg: '#ffffff', elements: [
          { id: 'name', type: 'text', x: 20, y: 20, width: 310, height: 40, content: '{Name}', fontSize: 24 },
          { id: 'photo', type: 'photo', x: 20, y: 80, width: 150, height: 200, content: 'PHOTO' },
          { id: 'qr', type: 'qr', x: 190, y: 80, width: 140, height: 140, content: '{Roll}' },
        ] },
        back: { bg: '#1e3a8a', elements: [{ id: 'back_name', type: 'text', x: 20, y: 20, width: 310, height: 40, content: 'Holder: {Name}', color: '#ffffff' }] },
      };
      const photos = [{ id: 'p1', name: 'asha.jpg', preview: canvas.toDataURL('image/jpeg', 0.9), idMatched: 'asha' }];
      localStorage.setItem('plix_default_imported_data', JSON.stringify(records));
      localStorage.setItem('plix_default_saved_design', JSON.stringify(design));
      localStorage.setItem('plix_default_imported_photos', JSON.stringify(photos));
      localStorage.setItem('plix-e2e-phase', 'generate');
      location.reload();
      return;
    }
    localStorage.removeItem('plix-e2e-phase');
    const out = {};
    (await until(() => button('Bulk Generate'), 'the sidebar')).click();
    await until(() => button('Generate 3 Cards'), 'the generator with three records');
    button('Both Sides').click();
    await sleep(300);
    button('Generate 3 Cards').click();
    const panel = await until(() => document.querySelector('[data-generation-result]'), 'the result panel');
    out.heading = panel.querySelector('h3').textContent;
    out.log = document.querySelector('[data-generation-log]').innerText;
    button('Open Folder').click();
    await sleep(1500);
    button('Open in Print Center').click();
    await until(() => [...document.querySelectorAll('h1')].some((h) => h.textContent === 'Print Center'), 'the print tab');
    out.printShown = true;
    report(out);
  } catch (error) {
    report({ error: `${error}\n${error?.stack ?? ''}` });
  }
})();
)JS";

// Stands in for the desktop's file opener: writes what it was asked to open.
constexpr const char* kOpener = "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/../opened.txt\"\n";

std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  auto be32 = [&](int at) {
    return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
           (std::uint32_t(head[at + 2]) << 8) | std::uint32_t(head[at + 3]);
  };
  if (head[0] != 0x89 || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
  return {be32(16), be32(20)};
}

// A written card decoded by libpng (which checks every chunk's CRC and the zlib checksum):
// its RGBA pixels, empty when the file is no PNG it can read.
struct Card {
  std::uint32_t width = 0;
  std::string rgba;
  std::array<int, 4> at(std::uint32_t x, std::uint32_t y) const {
    const char* p = rgba.data() + (std::size_t{y} * width + x) * 4;
    return {static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1]),
            static_cast<unsigned char>(p[2]), static_cast<unsigned char>(p[3])};
  }
};

Card decoded(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Card card;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return card;
  image.format = PNG_FORMAT_RGBA;
  card.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, card.rgba.data(), 0, nullptr)) return {};
  card.width = image.width;
  return card;
}

// Within a few levels of the colour (the photo went through JPEG).
bool near(std::array<int, 4> got, std::array<int, 4> want) {
  for (int k = 0; k < 4; ++k) {
    if (std::abs(got[k] - want[k]) > 6) return false;
  }
  return true;
}

std::string shown(std::array<int, 4> c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
         std::to_string(c[3]);
}

TEST(GenerateEndToEnd, CardsWrittenFolderRevealedAndHandedToPrint) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run in a virtual display (in_virtual_display.sh)";
  fs::path home = fs::temp_directory_path() / ("plix-generate-e2e-" + std::to_string(getpid()));
  remove_test_folder(home);
  fs::create_directories(home / "bin");
  fs::path probe = home / "probe.js";
  std::ofstream(probe) << kProbe;
  fs::path opener = home / "bin/xdg-open";
  std::ofstream(opener) << kOpener;
  fs::permissions(opener, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  {
    Program program(home, probe, {"PATH=" + (home / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")});
    auto until = Clock::now() + kPatience;
    VirtualDisplay display;
    auto window = display.find("PLIX CARDWRIGHT", until);
    ASSERT_TRUE(window) << "the window did not appear";
    auto line = program.read_line(until);
    ASSERT_TRUE(line) << "the page sent no report";
    json report = json::parse(*line, nullptr, false);
    SCOPED_TRACE(report.dump());
    save_screenshot(display.x, *window, fs::path(PLIX_ARTIFACTS) / "generate-e2e.png");
    ASSERT_FALSE(report.contains("error"));

    fs::path folder = home / "home/Documents/PLIX CARDWRIGHT/Generated Cards/e2eclass";
    EXPECT_EQ(report["heading"], "All 3 Cards Generated Successfully! 🎉");
    std::string log = report["log"];
    EXPECT_NE(log.find("📸 Photo found: Asha Rao"), std::string::npos);
    EXPECT_NE(log.find("⚠️ Photo not found: Ravi Kumar"), std::string::npos);
    EXPECT_NE(log.find("Success! All cards saved to: " + folder.string()), std::string::npos);
    for (int i = 0; i < 3; ++i) {
      for (const char* side : {"_Front.png", "_Back.png"}) {
        fs::path card = folder / ("rec_e2eclass_" + std::to_string(i) + side);
        EXPECT_TRUE(fs::exists(card)) << card;
        EXPECT_EQ(png_size(card), (std::pair<std::uint32_t, std::uint32_t>{700, 1000})) << card;
      }
    }
    // The cards show what the page built, pixel for pixel in the host's encoding: the front's
    // white face and Asha's green photo in its frame (design 20,80 150x200, twice the size in
    // the file), the back's blue face.
    Card front = decoded(folder / "rec_e2eclass_0_Front.png");
    Card back = decoded(folder / "rec_e2eclass_0_Back.png");
    ASSERT_EQ(front.width, 700u) << "the front is no PNG libpng reads";
    ASSERT_EQ(back.width, 700u) << "the back is no PNG libpng reads";
    EXPECT_TRUE(near(front.at(600, 950), {255, 255, 255, 255})) << shown(front.at(600, 950));
    EXPECT_TRUE(near(front.at(190, 360), {0, 192, 0, 255})) << shown(front.at(190, 360));
    EXPECT_TRUE(near(back.at(600, 950), {0x1e, 0x3a, 0x8a, 255})) << shown(back.at(600, 950));
    if (HasFailure()) {
      // The cards as written, beside the window's screenshot, for whoever reads the failure.
      for (const char* side : {"_Front.png", "_Back.png"}) {
        std::error_code kept;
        fs::copy_file(folder / (std::string("rec_e2eclass_0") + side),
                      fs::path(PLIX_ARTIFACTS) / (std::string("generate-e2e-card") + side),
                      fs::copy_options::overwrite_existing, kept);
      }
    }
    std::string opened;
    std::getline(std::ifstream(home / "opened.txt"), opened);
    // With a trailing separator: should a file be put in the folder's place, it does not open.
    EXPECT_EQ(opened, folder.string() + "/") << "\"📂 Open Folder\" hands the output folder to the file opener";
    EXPECT_EQ(report["printShown"], true);
    display.close(*window);
    program.wait_exit(Clock::now() + kPatience);
  }
  remove_test_folder(home);
}

}  // namespace
