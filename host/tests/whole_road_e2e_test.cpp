// The whole road in the real program, as a user walks it from empty folders: the built-in
// "School ID" card loaded in the designer and saved as a template; a class list of 20 records
// (written with the workbook library) and its photos dropped on the import page, one record's
// photo missing, one photo file damaged, no mother's name and two columns ("Fee", "House")
// that the card does not use and has no room for; the columns mapped by themselves; both
// sides generated; the generator's folder opened in the print center and both sides printed
// into PDF files. Checked as a user would check it: 40 PNGs whose names and photos are the
// records' own and whose table no placed column covers, the sheets' page count and paper, the
// cards in the sheet's row order where the a4-grid layout puts them and each back row swapped,
// each bad input told once, and the counts of the generator and the print center. A screenshot of each page along the
// way goes into build/artifacts/.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "e2e_support.hpp"

// Xlib last: its macros would clash with names in the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace plix_e2e;
using nlohmann::json;

const fs::path kHere = fs::path(__FILE__).parent_path();
const fs::path kUi = kHere / "../../ui";
constexpr int kRecords = 20;
constexpr int kMissingPhoto = 6;   // "7B-07": no photo file at all
constexpr int kDamagedPhoto = 11;  // "7B-12.jpg": not a picture
const std::string kInbox = "Road Input";
const std::string kWorkbook = "Class 7-B.xlsx";

std::string quoted(const fs::path& path) {
  return "'" + replaced(path.string(), "'", "'\\''") + "'";
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

std::string roll_of(int index) {
  char roll[16];
  std::snprintf(roll, sizeof roll, "7B-%02d", index + 1);
  return roll;
}

// A binary PPM (P6) page as pdftoppm writes it.
struct Raster {
  int width = 0, height = 0;
  std::string rgb;
  double dpi = 0;
  // The mean colour of a box given in mm.
  std::array<double, 3> mean(double left, double top, double right, double bottom) const {
    std::array<double, 3> sum{};
    int n = 0;
    const int x0 = std::max(0, int(left * dpi / 25.4)),
              x1 = std::min(width, int(right * dpi / 25.4));
    const int y0 = std::max(0, int(top * dpi / 25.4)),
              y1 = std::min(height, int(bottom * dpi / 25.4));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::size_t p = (std::size_t(y) * width + x) * 3;
        for (int c = 0; c < 3; ++c) sum[c] += std::uint8_t(rgb[p + c]);
        ++n;
      }
    }
    for (auto& v : sum) v = n ? v / n : 255;
    return sum;
  }
};

Raster read_ppm(const fs::path& file, double dpi) {
  std::string data = read_file(file);
  Raster raster;
  raster.dpi = dpi;
  std::size_t at = 0;
  std::vector<std::string> fields;
  while (fields.size() < 4 && at < data.size()) {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    std::size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    fields.push_back(data.substr(start, at - start));
  }
  if (fields.size() < 4 || fields[0] != "P6") return raster;
  raster.width = std::stoi(fields[1]);
  raster.height = std::stoi(fields[2]);
  raster.rgb = data.substr(at + 1);
  return raster;
}

// The PDF's page count and page size in points, and its pages rastered.
struct Printed {
  int pages = 0;
  double width_pt = 0, height_pt = 0;
  std::vector<Raster> rasters;
};

Printed read_pdf(const fs::path& pdf, const fs::path& work, double dpi) {
  Printed out;
  const std::string info = output_of("pdfinfo " + quoted(pdf));
  std::sscanf(info.c_str() + std::min(info.size(), info.find("Pages:")), "Pages: %d", &out.pages);
  if (auto at = info.find("Page size:"); at != std::string::npos) {
    std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &out.width_pt, &out.height_pt);
  }
  const fs::path prefix = work / pdf.stem();
  output_of("pdftoppm -r " + std::to_string(int(dpi)) + " " + quoted(pdf) + " " + quoted(prefix));
  for (int page = 1; page <= out.pages; ++page) {
    out.rasters.push_back(read_ppm(prefix.string() + "-" + std::to_string(page) + ".ppm", dpi));
  }
  return out;
}

// The a4-grid layout with its defaults and portrait cards: slots of 89 × 57 mm (each card turned
// by a quarter), two per row, 15 mm apart, rows 1.5 mm apart, the grid of 193 × 291 mm centred
// across the 210 mm page and 3 mm from its top.
struct Slot {
  double left, top, right, bottom;
};
Slot a4_grid_slot(int slot) {
  const double left = (210.0 - 193.0) / 2 + (slot % 2) * (89.0 + 15.0);
  const double top = 3.0 + (slot / 2) * (57.0 + 1.5);
  return {left, top, left + 89.0, top + 57.0};
}

// The colour cells (see whole_road_page.js) in which the records' cards differ: their photos,
// names and values, not the design they share.
std::vector<int> telling_cells(const json& cards, const char* side) {
  std::vector<int> cells;
  const std::size_t count = cards[0][side]["cells"].size();
  for (std::size_t cell = 0; cell < count; ++cell) {
    double spread = 0;
    for (int c = 4; c < 7; ++c) {
      double sum = 0, squares = 0;
      for (const json& card : cards) {
        const double v = card[side]["cells"][cell][c];
        sum += v;
        squares += v * v;
      }
      const double mean = sum / cards.size();
      spread += std::sqrt(std::max(0.0, squares / cards.size() - mean * mean));
    }
    if (spread / 3 > 4) cells.push_back(int(cell));
  }
  return cells;
}

// How far the card in a slot is from a card's colour cells (the given ones), with the card
// turned by `turn` degrees clockwise on the sheet: the mean difference per channel.
double distance(const Raster& page, const Slot& slot, const json& card_cells, int turn,
                const std::vector<int>& cells) {
  double total = 0;
  const double w = slot.right - slot.left, h = slot.bottom - slot.top;
  for (int cell : cells) {
    const json& c = card_cells[cell];
    const double u0 = c[0], v0 = c[1], u1 = c[2], v1 = c[3];
    // Where the cell of the upright card lands in the slot, as shares of the slot.
    double x0, x1, y0, y1;
    switch (turn) {
      case 90:
        x0 = 1 - v1, x1 = 1 - v0, y0 = u0, y1 = u1;
        break;
      case 180:
        x0 = 1 - u1, x1 = 1 - u0, y0 = 1 - v1, y1 = 1 - v0;
        break;
      case 270:
        x0 = v0, x1 = v1, y0 = 1 - u1, y1 = 1 - u0;
        break;
      default:
        x0 = u0, x1 = u1, y0 = v0, y1 = v1;
        break;
    }
    auto seen =
        page.mean(slot.left + x0 * w, slot.top + y0 * h, slot.left + x1 * w, slot.top + y1 * h);
    for (int k = 0; k < 3; ++k) total += std::abs(seen[k] - c[4 + k].get<double>());
  }
  return total / (cells.size() * 3.0);
}

void press_return(::Display* x, Window window) {
  XSetInputFocus(x, window, RevertToParent, CurrentTime);
  KeyCode code = XKeysymToKeycode(x, XK_Return);
  XTestFakeKeyEvent(x, code, True, 0);
  XTestFakeKeyEvent(x, code, False, 0);
  XFlush(x);
}

class WholeRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "run in a virtual display (in_virtual_display.sh)";
    home_ = fs::temp_directory_path() / ("plix-whole-road-" + std::to_string(getpid()));
    remove_test_folder(home_);
    inbox_ = home_ / "home/Documents" / kInbox;
    fs::create_directories(inbox_ / "sources");
    fs::create_directories(inbox_ / "photos");
    fs::create_directories(home_ / "work");
  }
  void TearDown() override { remove_test_folder(home_); }

  // The user's files: the workbook, the photo set's faces (cut out by the page) and a damaged
  // photo. Answers the page's settings.
  json prepare_inbox() {
    const std::string written =
        output_of("node " + quoted(kHere / "whole_road_workbook.cjs") + " " + quoted(kUi) + " " +
                  quoted(inbox_ / kWorkbook) + " " + std::to_string(kRecords));
    records_ = json::parse(written, nullptr, false);
    json faces = json::array();
    json set = json::parse(read_file(kUi / "browsertest/faceSet.json"), nullptr, false);
    int next = 0;
    std::vector<std::string> photo_files;
    for (const json& photo : set["photos"]) {
      if (photo["faces"].empty()) continue;
      fs::path from = photo["file"].get<std::string>();
      if (from.is_relative()) from = kUi / from;
      const fs::path copy =
          inbox_ / "sources" / (std::to_string(faces.size()) + from.extension().string());
      fs::copy_file(from, copy, fs::copy_options::overwrite_existing);
      for (const json& face : photo["faces"]) {
        while (next == kMissingPhoto || next == kDamagedPhoto) ++next;
        if (next >= kRecords) break;
        faces.push_back({{"file", copy.string()},
                         {"x", face["x"]},
                         {"y", face["y"]},
                         {"width", face["width"]},
                         {"height", face["height"]},
                         {"roll", roll_of(next)}});
        ++next;
      }
    }
    // A photo file cut short in its header: what a failed copy leaves.
    std::ofstream(inbox_ / "photos" / (roll_of(kDamagedPhoto) + ".jpg"), std::ios::binary)
        << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << std::string(300, '\x5A');
    for (int i = 0; i < kRecords; ++i) {
      if (i != kMissingPhoto) photo_files.push_back(roll_of(i) + ".jpg");
    }
    return {{"inbox", kInbox},   {"workbook", kWorkbook},     {"dataset", "Class 7-B"},
            {"faces", faces},    {"photoFiles", photo_files}, {"templateName", "Class 7-B Card"},
            {"signatures", true}};
  }

  fs::path home_, inbox_;
  json records_;
};

TEST_F(WholeRoad, DesignImportGeneratePrintFromEmptyFolders) {
  json settings = prepare_inbox();
  ASSERT_EQ(records_.size(), std::size_t(kRecords)) << "the workbook was not written";
  ASSERT_EQ(settings["faces"].size(), std::size_t(kRecords - 2))
      << "too few faces in the photo set";

  const fs::path script = home_ / "road.js";
  std::ofstream(script) << "window.plixRoad = " << settings.dump() << ";\n"
                        << read_file(kHere / "whole_road_page.js");
  const fs::path pdf = home_ / "work/printed.pdf";
  Program program(home_, script, {"PLIX_PRINT_TO_FILE=" + pdf.string()});
  auto until = Clock::now() + 2 * kLongestWait;
  VirtualDisplay display;
  ASSERT_NE(display.x, nullptr);
  auto window = display.find("PLIX CARDWRIGHT", until);
  ASSERT_TRUE(window) << "the window did not appear";
  const fs::path artifacts = PLIX_ARTIFACTS;
  const fs::path documents = home_ / "home/Documents/PLIX CARDWRIGHT";

  // Message boxes are closed as they come, except while a native question or a print dialog
  // is the page's business.
  bool close_boxes = true;
  int boxes_closed = 0;
  auto next_stage = [&](const std::string& want) {
    while (Clock::now() < until) {
      if (close_boxes) {
        for (Window box : display.dialogs_of(*window)) {
          display.close(box);
          ++boxes_closed;
        }
      }
      if (auto line = program.read_line(Clock::now() + std::chrono::milliseconds(200))) {
        json report = json::parse(*line, nullptr, false);
        if (!report.is_discarded()) return report;
      }
    }
    return json{{"stage", "timeout"}, {"waiting for", want}};
  };
  auto go_on = [&](const std::string& stage) { std::ofstream(inbox_ / ("go-" + stage)) << "go"; };
  auto screenshot = [&](const std::string& name) {
    // The page settles (message boxes gone and repainted over, animations, lazily drawn
    // previews) before it is taken.
    for (int i = 0; i < 40 && close_boxes && !display.dialogs_of(*window).empty(); ++i) {
      for (Window box : display.dialogs_of(*window)) display.close(box);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    save_screenshot(display.x, *window, artifacts / ("whole-road-" + name + ".png"));
  };

  json ready = next_stage("ready");
  ASSERT_EQ(ready["stage"], "ready") << ready.dump();

  // 1. The designer: the built-in card's question answered Yes (the default button).
  json question = next_stage("question");
  ASSERT_EQ(question["stage"], "question") << question.dump();
  close_boxes = false;
  std::vector<Window> boxes;
  while (Clock::now() < until && (boxes = display.dialogs_of(*window)).empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(boxes.empty()) << "no question before the built-in card replaced the design";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  press_return(display.x, boxes.front());
  close_boxes = true;
  json designed = next_stage("designed");
  ASSERT_EQ(designed["stage"], "designed") << designed.dump();
  for (const char* folder : {"Templates", "Designs"}) {
    json saved = json::parse(read_file(documents / folder / "Class_7-B_Card.json"), nullptr, false);
    EXPECT_EQ(saved.value("name", ""), "Class 7-B Card") << folder;
    EXPECT_EQ(saved["front"]["elements"].size(), 7u) << folder << ": the School ID card's front";
  }
  screenshot("designer");
  go_on("designed");

  // 2. Import: every record; the damaged photo told once, the others processed and saved.
  json imported = next_stage("imported");
  ASSERT_EQ(imported["stage"], "imported") << imported.dump();
  EXPECT_EQ(imported["recordCount"], kRecords);
  const std::string damaged = roll_of(kDamagedPhoto) + ".jpg";
  std::vector<std::string> told;
  for (const json& alert : imported["alerts"]) {
    if (alert.get<std::string>().find(damaged) != std::string::npos) told.push_back(alert);
  }
  ASSERT_EQ(told.size(), 1u) << "the damaged photo is told once: " << imported["alerts"].dump();
  EXPECT_EQ(told[0], "These files could not be read as photos and were skipped: " + damaged);
  EXPECT_EQ(imported["gallery"].size(), std::size_t(kRecords - 2)) << imported["gallery"].dump();
  for (const json& photo : imported["gallery"]) {
    EXPECT_EQ(photo["saved"], "disk") << photo.dump();
    EXPECT_TRUE(fs::exists(documents / "Photos/Class 7-B" / photo["name"].get<std::string>()))
        << photo.dump();
  }
  EXPECT_TRUE(fs::exists(documents / "Data" / kWorkbook))
      << "the workbook is kept in the Data folder";
  screenshot("import");
  go_on("imported");

  // 3. The generator: mapped by itself, the two columns no field uses left off the card (its
  // front has no room under the table) and offered as chips, the mother's name not filled from
  // another person's column, the two records without a photo told once each, all 20 cards made.
  json generated = next_stage("generated");
  ASSERT_EQ(generated["stage"], "generated") << generated.dump();
  EXPECT_EQ(generated["heading"], "All 20 Cards Generated Successfully! 🎉");
  EXPECT_EQ(generated["extraColumns"], (json{"Fee", "House"}))
      << "the columns the card does not use";
  for (const char* column : {"Name", "Roll No", "Father Name", "Address", "Mobile"}) {
    EXPECT_NE(std::find(generated["mapped"].begin(), generated["mapped"].end(), column),
              generated["mapped"].end())
        << column << " was not mapped: " << generated["mapped"].dump();
  }
  const std::string log = generated["log"];
  EXPECT_EQ(count_of(log, "📸 Photo found: "), std::size_t(kRecords - 2)) << log;
  EXPECT_EQ(count_of(log, "⚠️ Photo not found: "), 2u) << log;
  for (int i : {kMissingPhoto, kDamagedPhoto}) {
    EXPECT_EQ(
        count_of(log, "⚠️ Photo not found: " + records_[i]["name"].get<std::string>() + "\n"),
        1u)
        << log;
  }
  EXPECT_EQ(count_of(log, "Error in "), 0u) << log;
  const fs::path cards = documents / "Generated Cards/Class 7-B";
  EXPECT_NE(log.find("Success! All cards saved to: " + cards.string()), std::string::npos) << log;
  std::set<std::string> pngs;
  for (const auto& entry : fs::directory_iterator(cards))
    pngs.insert(entry.path().filename().string());
  EXPECT_EQ(pngs.size(), std::size_t(2 * kRecords));
  std::error_code kept;
  fs::create_directories(artifacts, kept);
  fs::copy_file(cards / "rec_Class 7-B_0_Front.png", artifacts / "whole-road-card-front.png",
                fs::copy_options::overwrite_existing, kept);
  for (int i = 0; i < kRecords; ++i) {
    for (const char* side : {"_Front.png", "_Back.png"}) {
      EXPECT_TRUE(pngs.count("rec_Class 7-B_" + std::to_string(i) + side)) << i << side;
    }
  }
  screenshot("generator");
  go_on("generated");

  // The cards on disk, as the page reads them back: each front shows its record's photo (the
  // empty frame only for the two without one) and a name line as wide as its record's name.
  json read_back = next_stage("cards");
  ASSERT_EQ(read_back["stage"], "cards") << read_back.dump().substr(0, 2000);
  const json& card_data = read_back["cards"];
  ASSERT_EQ(card_data.size(), std::size_t(kRecords));
  std::vector<double> ink_widths;
  for (int i = 0; i < kRecords; ++i) {
    const json& card = card_data[i];
    EXPECT_EQ(card["Front"]["width"], 648) << i;
    EXPECT_EQ(card["Front"]["height"], 1008) << i;
    const bool photo_expected = i != kMissingPhoto && i != kDamagedPhoto;
    if (photo_expected) {
      EXPECT_LT(card["photoEmptyShare"].get<double>(), 0.2) << "record " << i << " shows no photo";
    } else {
      EXPECT_GT(card["photoEmptyShare"].get<double>(), 0.8)
          << "record " << i << " shows a photo it has not";
    }
    const double left = card["nameInk"][0], right = card["nameInk"][1];
    ink_widths.push_back(right - left);
    // Centred on the card's 608-pixel name line, which starts 20 pixels in.
    EXPECT_NEAR((left + right) / 2, 20 + 608 / 2.0, 6)
        << "record " << i << ": the name is not centred";
  }
  // No column is placed over the table: its rows that read the same on every card (the mother's
  // name, the class, the section) look the same on every card's PNG.
  const std::size_t same_cells = card_data[0]["sameRows"].size();
  ASSERT_EQ(same_cells, 24u * 6u);
  int differing = 0;
  for (std::size_t cell = 0; cell < same_cells; ++cell) {
    for (int i = 1; i < kRecords; ++i) {
      for (int c = 0; c < 3; ++c) {
        const double a = card_data[0]["sameRows"][cell][c], b = card_data[i]["sameRows"][cell][c];
        if (std::abs(a - b) > 3) ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "something differing from card to card covers the table's rows";
  // The name line's width follows its name's length: record by record, longer names are wider.
  for (int i = 0; i < kRecords; ++i) {
    for (int j = 0; j < kRecords; ++j) {
      const std::size_t a = records_[i]["name"].get<std::string>().size();
      const std::size_t b = records_[j]["name"].get<std::string>().size();
      if (a >= b + 6) {
        EXPECT_GT(ink_widths[i], ink_widths[j])
            << records_[i]["name"] << " against " << records_[j]["name"];
      }
    }
  }
  go_on("cards");

  // 4. The print center: the generator's folder with its 20 cards on 2 sheets.
  json print_center = next_stage("print-center");
  ASSERT_EQ(print_center["stage"], "print-center") << print_center.dump();
  const std::string bar = print_center["sourceBar"];
  EXPECT_NE(bar.find("20 Cards Loaded"), std::string::npos) << bar;
  EXPECT_NE(bar.find("Currently printing from folder: Class 7-B"), std::string::npos) << bar;
  EXPECT_EQ(print_center["counter"], "🗂️20 Cards|2 Pages");
  EXPECT_EQ(print_center["bothSides"], "🔄 Both Sides (2 Sh.)");
  screenshot("print-center");

  // Both sides printed into the file: the front first, then, after the question, the back.
  close_boxes = false;
  go_on("print-center");
  json front_printed = next_stage("front-printed");
  ASSERT_EQ(front_printed["stage"], "front-printed") << front_printed.dump();
  EXPECT_NE(
      front_printed["prompt"].get<std::string>().find("Step 1 of 2 Complete (2 sheets printed)."),
      std::string::npos)
      << front_printed["prompt"];
  screenshot("print-prompt");
  const fs::path front_pdf = home_ / "work/front.pdf", back_pdf = home_ / "work/back.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << "the front was not printed";
  fs::rename(pdf, front_pdf);
  go_on("front-printed");
  json back_printed = next_stage("back-printed");
  ASSERT_EQ(back_printed["stage"], "back-printed") << back_printed.dump();
  ASSERT_TRUE(fs::exists(pdf)) << "the back was not printed";
  fs::rename(pdf, back_pdf);
  EXPECT_EQ(back_printed["promptOpen"], false);
  close_boxes = true;

  // Every message of the road: the card loaded, the template saved and the damaged photo.
  const json& alerts = back_printed["alerts"];
  EXPECT_EQ(alerts, (json{"Successfully loaded template: School ID",
                          "Template \"Class 7-B Card\" saved successfully! ✅",
                          "These files could not be read as photos and were skipped: " + damaged}));

  fs::create_directories(artifacts);
  fs::copy_file(front_pdf, artifacts / "whole-road-front.pdf",
                fs::copy_options::overwrite_existing);
  fs::copy_file(back_pdf, artifacts / "whole-road-back.pdf", fs::copy_options::overwrite_existing);

  // The sheets: two A4 pages a side; on each page the cards where the layout puts them, turned
  // a quarter (the backs three quarters: flipped), and on the back each row's two cards swapped.
  // The cards follow the sheet's rows, whatever order the folder lists them in: which record is
  // in a slot is read from the sheet (the card that fits it best, clearly better than any
  // other), and it is the record of that place in the sheet's order.
  constexpr double kDpi = 150;
  std::map<int, int> front_of_slot;  // page * 10 + slot → record
  for (const char* side : {"front", "back"}) {
    SCOPED_TRACE(side);
    const bool back = std::string(side) == "back";
    Printed printed = read_pdf(back ? back_pdf : front_pdf, home_ / "work", kDpi);
    EXPECT_EQ(printed.pages, 2);
    EXPECT_NEAR(printed.width_pt, 595.28, 1) << "A4 width";
    EXPECT_NEAR(printed.height_pt, 841.89, 1) << "A4 height";
    ASSERT_EQ(printed.rasters.size(), std::size_t(printed.pages));
    std::set<int> seen;
    const std::vector<int> cells = telling_cells(card_data, back ? "Back" : "Front");
    std::printf("%s: %zu cells tell the cards apart\n", side, cells.size());
    ASSERT_GT(cells.size(), 20u);
    for (int at = 0; at < kRecords; ++at) {
      const int page = at / 10, slot = at % 10;
      const Raster& raster = printed.rasters[page];
      ASSERT_GT(raster.width, 0);
      const Slot where = a4_grid_slot(slot);
      const int turn = back ? 270 : 90;
      std::vector<std::pair<double, int>> fits;
      for (int record = 0; record < kRecords; ++record) {
        fits.emplace_back(
            distance(raster, where, card_data[record][back ? "Back" : "Front"]["cells"], turn,
                     cells),
            record);
      }
      std::sort(fits.begin(), fits.end());
      const auto [best, record] = fits[0];
      std::printf("%s page %d slot %d: record %d (%.1f; next %.1f)\n", side, page + 1, slot, record,
                  best, fits[1].first);
      // A card out of its place fits far worse (20 and more on the fronts).
      EXPECT_LT(best, back ? 12 : 10) << side << " page " << page + 1 << " slot " << slot
                                      << ": no card where the layout puts it";
      // The card faces the way the layout turns it, not any other way.
      for (int other_turn : {0, 90, 180, 270}) {
        if (other_turn == turn) continue;
        EXPECT_LT(best, distance(raster, where, card_data[record][back ? "Back" : "Front"]["cells"],
                                 other_turn, cells))
            << side << " page " << page + 1 << " slot " << slot << " turned " << other_turn;
      }
      if (!back) {
        front_of_slot[page * 10 + slot] = record;
        // A front is told apart from every other record's front by its photo and its name.
        EXPECT_GT(fits[1].first - best, 4)
            << "front page " << page + 1 << " slot " << slot << ": the card is not told apart";
        EXPECT_TRUE(seen.insert(record).second) << "record " << record << " is printed twice";
        EXPECT_EQ(record, at) << "front page " << page + 1 << " slot " << slot
                              << ": not the sheet's row order";
      } else {
        EXPECT_EQ(record, front_of_slot[page * 10 + (slot ^ 1)])
            << "page " << page + 1 << " slot " << slot << ": the back is not behind its front";
      }
    }
  }

  display.close(*window);
  EXPECT_EQ(program.wait_exit(Clock::now() + kLongestWait), 0);
  std::printf("message boxes closed along the road: %d\n", boxes_closed);
}

}  // namespace
