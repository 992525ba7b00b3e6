#include "photo/photo_pixels.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace plix::photo {
namespace {

using Colour = std::array<int, 3>;

Picture painted(int width, int height, const std::function<Colour(int, int)>& paint) {
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Colour c = paint(x, y);
      for (int k = 0; k < 3; ++k) p.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + k] = static_cast<std::uint8_t>(c[k]);
    }
  }
  return p;
}

Colour at(const Picture& p, int x, int y) {
  const auto* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
  return {px[0], px[1], px[2]};
}

bool within(Colour a, Colour b, int tolerance) {
  for (int k = 0; k < 3; ++k) {
    if (std::abs(a[k] - b[k]) > tolerance) return false;
  }
  return true;
}

std::string jpeg_of(const Picture& picture) {
  auto encoded = encode_jpeg(picture, 100);
  EXPECT_TRUE(encoded) << encoded.error();
  return encoded.value();
}

// The JPEG with an EXIF block right after its start whose IFD0 holds the orientation tag, in
// Intel (little-endian) or Motorola (big-endian) byte order, after another tag before it.
std::string with_orientation(const std::string& jpeg, int orientation, bool big_endian) {
  auto u16 = [big_endian](int v) {
    return big_endian ? std::string{char(v >> 8), char(v & 255)} : std::string{char(v & 255), char(v >> 8)};
  };
  auto u32 = [&](int v) { return big_endian ? u16(0) + u16(v) : u16(v) + u16(0); };
  std::string tiff = (big_endian ? "MM" : "II") + u16(42) + u32(8) + u16(2);
  tiff += u16(0x010F) + u16(2) + u32(4) + std::string("Cam\0", 4);  // Make: "Cam"
  tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
  tiff += u32(0);
  std::string body = std::string("Exif\0\0", 6) + tiff;
  std::size_t length = body.size() + 2;
  std::string app1 = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 255) + body;
  return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

const Colour kRed{255, 0, 0};
const Colour kGreen{0, 255, 0};
const Colour kBlue{0, 0, 255};
const Colour kWhite{255, 255, 255};

// 64 by 48 as stored, one colour a quarter: red top left, green top right, blue bottom left,
// white bottom right.
Picture quarters() {
  return painted(64, 48, [](int x, int y) {
    if (y < 24) return x < 32 ? kRed : kGreen;
    return x < 32 ? kBlue : kWhite;
  });
}

enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// Where a viewer shows the stored top-left (red) and top-right (green) corners, by the meaning
// of each EXIF orientation.
struct OrientationCase {
  int orientation;
  Corner red;
  Corner green;
};

class Orientation : public ::testing::TestWithParam<std::tuple<OrientationCase, bool>> {};

TEST_P(Orientation, PhotoIsDecodedAsShown) {
  auto [c, big_endian] = GetParam();
  std::string jpeg = with_orientation(jpeg_of(quarters()), c.orientation, big_endian);
  EXPECT_EQ(exif_orientation(jpeg), c.orientation);
  auto header = read_header(jpeg);
  ASSERT_TRUE(header) << header.error();
  const bool turned = c.orientation >= 5;
  EXPECT_EQ(header.value().width, turned ? 48 : 64);
  EXPECT_EQ(header.value().height, turned ? 64 : 48);

  auto shown = decode_box(jpeg, {0, 0, double(header.value().width), double(header.value().height)},
                          header.value().width, header.value().height);
  ASSERT_TRUE(shown) << shown.error();
  const Picture& p = shown.value();
  ASSERT_EQ(p.width, header.value().width);
  auto corner = [&p](Corner k) {
    int x = (k == kTopRight || k == kBottomRight) ? p.width - 4 : 3;
    int y = (k == kBottomLeft || k == kBottomRight) ? p.height - 4 : 3;
    return at(p, x, y);
  };
  EXPECT_TRUE(within(corner(c.red), kRed, 12)) << "orientation " << c.orientation;
  EXPECT_TRUE(within(corner(c.green), kGreen, 12)) << "orientation " << c.orientation;
}

INSTANTIATE_TEST_SUITE_P(
    AllEight, Orientation,
    ::testing::Combine(::testing::Values(OrientationCase{1, kTopLeft, kTopRight},
                                         OrientationCase{2, kTopRight, kTopLeft},
                                         OrientationCase{3, kBottomRight, kBottomLeft},
                                         OrientationCase{4, kBottomLeft, kBottomRight},
                                         OrientationCase{5, kTopLeft, kBottomLeft},
                                         OrientationCase{6, kTopRight, kBottomRight},
                                         OrientationCase{7, kBottomRight, kTopRight},
                                         OrientationCase{8, kBottomLeft, kTopLeft}),
                       ::testing::Bool()));

// Red rises with x from 0 to 255 across a 400 by 300 picture; green with y.
Picture ramps() {
  return painted(400, 300, [](int x, int y) { return Colour{x * 255 / 399, y * 255 / 299, 128}; });
}

TEST(DecodeBox, TakesTheBoxAtAReducedScale) {
  // A box of 200 by 150 made 50 by 40: read at a quarter of the size, only the rows and
  // columns around the box.
  auto out = decode_box(jpeg_of(ramps()), {100, 60, 200, 150}, 50, 40);
  ASSERT_TRUE(out) << out.error();
  const Picture& p = out.value();
  ASSERT_EQ(p.width, 50);
  ASSERT_EQ(p.height, 40);
  for (auto [x, y] : {std::pair{0, 0}, {49, 0}, {0, 39}, {25, 20}, {49, 39}}) {
    double sx = 100 + (x + 0.5) * 4;
    double sy = 60 + (y + 0.5) * 3.75;
    Colour expected{int(sx * 255 / 399), int(sy * 255 / 299), 128};
    EXPECT_TRUE(within(at(p, x, y), expected, 5)) << x << "," << y;
  }
}

TEST(DecodeBox, BoxOfATurnedPhotoIsTakenFromTheShownPicture) {
  // Stored 400 by 300 with orientation 6 (turned a quarter clockwise to show): shown 300 by
  // 400, the stored x running down the shown picture and the stored y from right to left.
  std::string jpeg = with_orientation(jpeg_of(ramps()), 6, false);
  auto out = decode_box(jpeg, {30, 200, 90, 120}, 90, 120);
  ASSERT_TRUE(out) << out.error();
  const Picture& p = out.value();
  for (auto [x, y] : {std::pair{0, 0}, {89, 0}, {0, 119}, {45, 60}}) {
    double shown_x = 30 + x + 0.5;
    double shown_y = 200 + y + 0.5;
    double stored_x = shown_y;
    double stored_y = 300 - shown_x;
    Colour expected{int(stored_x * 255 / 399), int(stored_y * 255 / 299), 128};
    EXPECT_TRUE(within(at(p, x, y), expected, 5)) << x << "," << y;
  }
}

TEST(Resample, ShrinkingAveragesWhatEachPixelCovers) {
  // Every third column white: a third shrunk to one pixel is a third white, not the middle
  // column alone (black) as a point sample would take.
  Picture stripes = painted(6, 1, [](int x, int) { return x % 3 == 2 ? kWhite : Colour{0, 0, 0}; });
  Picture out = resample(stripes, {0, 0, 6, 1}, 2, 1);
  EXPECT_TRUE(within(at(out, 0, 0), {85, 85, 85}, 1));
  EXPECT_TRUE(within(at(out, 1, 0), {85, 85, 85}, 1));
}

// An ICC (version 2) display profile with sRGB's primaries and white but linear tone curves,
// described as `description`: written out here, so that both builds' colour management read
// the same bytes.
std::string linear_profile(const char* description) {
  auto u32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)}; };
  auto fixed = [&](double v) { return u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536)))); };
  auto xyz = [&](double x, double y, double z) { return "XYZ " + u32(0) + fixed(x) + fixed(y) + fixed(z); };
  auto padded = [](std::string tag) { return tag.append((4 - tag.size() % 4) % 4, '\0'); };
  const std::string text(description);
  struct Tag {
    const char* signature;
    std::string data;
  };
  const std::string linear = "curv" + u32(0) + u32(0);  // no entries: the identity
  const Tag tags[] = {
      {"desc", padded("desc" + u32(0) + u32(static_cast<std::uint32_t>(text.size() + 1)) + text + '\0' + u32(0) +
                      u32(0) + std::string(2 + 1 + 67, '\0'))},
      {"wtpt", xyz(0.9642, 1.0, 0.8249)},
      // sRGB's primaries adapted to the D50 white of the profile connection space.
      {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
      {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
      {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
      {"rTRC", linear},
      {"gTRC", linear},
      {"bTRC", linear},
  };
  const std::size_t count = std::size(tags);
  std::string table = u32(static_cast<std::uint32_t>(count)), data;
  std::size_t at = 128 + 4 + 12 * count;
  for (const Tag& tag : tags) {
    table += std::string(tag.signature, 4) + u32(static_cast<std::uint32_t>(at + data.size())) +
             u32(static_cast<std::uint32_t>(tag.data.size()));
    data += tag.data;
  }
  const std::size_t size = at + data.size();
  std::string header = u32(static_cast<std::uint32_t>(size)) + u32(0) + u32(0x02100000) + "mntrRGB XYZ " +
                       std::string(12, '\0') + "acsp" + std::string(24, '\0') + u32(0) + fixed(0.9642) +
                       fixed(1.0) + fixed(0.8249);
  header.resize(128, '\0');
  return header + table + data;
}

std::string with_profile(const std::string& jpeg, const std::string& profile) {
  std::string body = std::string("ICC_PROFILE\0", 12) + char(1) + char(1) + profile;
  std::size_t length = body.size() + 2;
  return jpeg.substr(0, 2) + "\xFF\xE2" + char(length >> 8) + char(length & 255) + body + jpeg.substr(2);
}

TEST(DecodeBox, ColoursOfAnotherProfileAreConvertedToSrgb) {
  std::string grey = jpeg_of(painted(32, 32, [](int, int) { return Colour{128, 128, 128}; }));
  struct Case {
    const char* description;
    int shown;
  };
  // Linear 128 is sRGB 188; a profile that says it is sRGB is taken at its word.
  for (const Case& c : {Case{"Linear RGB", 188}, Case{"sRGB IEC61966-2.1", 128}}) {
    auto out = decode_box(with_profile(grey, linear_profile(c.description)), {0, 0, 32, 32}, 16, 16);
    ASSERT_TRUE(out) << out.error();
    EXPECT_TRUE(within(at(out.value(), 8, 8), {c.shown, c.shown, c.shown}, 2)) << c.description << ": " << at(out.value(), 8, 8)[0];
  }
}

TEST(DecodeBox, RefusesWhatItCannotDo) {
  std::string jpeg = jpeg_of(ramps());
  struct Case {
    std::string bytes;
    Box box;
    int width, height;
    std::string error;
  };
  const Case cases[] = {
      {"GIF89a not a photo", {0, 0, 10, 10}, 10, 10, "the photo is not a JPEG"},
      {jpeg.substr(0, 40), {0, 0, 10, 10}, 10, 10, "the photo could not be read"},
      {jpeg, {350, 0, 60, 60}, 60, 60, "the box is not inside the 400x300 photo"},
      {jpeg, {-1, 0, 60, 60}, 60, 60, "the box is not inside"},
      {jpeg, {0, 0, 0, 60}, 60, 60, "the box is not inside"},
      {jpeg, {0, 0, std::nan(""), 60}, 60, 60, "the box is not inside"},
      {jpeg, {0, 0, 60, 60}, 0, 60, "invalid output size 0x60"},
      {jpeg, {0, 0, 60, 60}, 60, kMaxOutputSide + 1, "invalid output size"},
  };
  for (const Case& c : cases) {
    auto out = decode_box(c.bytes, c.box, c.width, c.height);
    ASSERT_FALSE(out) << c.error;
    EXPECT_EQ(out.error().rfind(c.error, 0), 0u) << out.error();
  }
  // What page arithmetic leaves of a box's edge beyond the picture is forgiven.
  EXPECT_TRUE(decode_box(jpeg, {0, 0, 400.004, 300.004}, 40, 30));
}

// Wine's JPEG encoder takes no quality (it writes every file at its own); Windows' does.
bool encoder_ignores_quality() {
#ifdef _WIN32
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

TEST(EncodeJpeg, QualityIsHonoured) {
  if (encoder_ignores_quality()) GTEST_SKIP() << "Wine's JPEG encoder takes no quality";
  // Detail that a coarse quantisation drops: the file at 100 holds far more than at 30.
  Picture detail = painted(256, 256, [](int x, int y) { return Colour{(x * 7) & 255, (y * 13) & 255, ((x ^ y) * 5) & 255}; });
  auto low = encode_jpeg(detail, 30);
  auto high = encode_jpeg(detail, 100);
  ASSERT_TRUE(low && high);
  EXPECT_GT(high.value().size(), low.value().size() * 2) << low.value().size() << " and " << high.value().size();
}

TEST(ReadHeader, RefusesPicturesBeyondTheLimits) {
  // The size fields of the start of frame give 30000 by 10 without a picture that large.
  std::string jpeg = jpeg_of(painted(16, 8, [](int, int) { return kBlue; }));
  auto sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  jpeg[sof + 7] = char(30000 >> 8);
  jpeg[sof + 8] = char(30000 & 255);
  auto header = read_header(jpeg);
  ASSERT_FALSE(header);
  EXPECT_EQ(header.error(), "the photo is too large: 30000x8 pixels");
}

}  // namespace
}  // namespace plix::photo
