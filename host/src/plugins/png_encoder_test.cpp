/*
 * Sends generated pictures through encode_rgba and read_back and compares the pixels byte for
 * byte, for each filter at three levels. A second test reads the header bytes at their fixed
 * offsets, and a third checks which sizes, byte counts and levels are refused and how the error
 * text begins. The pictures come from a fixed seed or a formula, so a failure repeats with the
 * same bytes.
 */
#include "plugins/png_encoder.hpp"
#include "plugins/png_read_back.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using plix::plugins::png::encode_rgba;
using plix::plugins::png::Filter;
using plix::plugins::png::kMaxSide;

using Decoded = plix::plugins::png::ReadBack;

Decoded decode(const std::string& file) { return plix::plugins::png::read_back(file); }

// Noise with half-transparent and fully transparent pixels: every filter predicts it badly in
// its own way, so a slip in one filter's arithmetic changes the decoded pixels.
std::string noise(std::uint32_t width, std::uint32_t height, unsigned seed) {
  // The standard fixes this generator's output, so a seed gives the same picture on every
  // platform.
  std::mt19937 random(seed);
  std::string out(std::size_t{width} * height * 4, '\0');
  for (char& byte : out) byte = static_cast<char>(random() & 0xFF);
  // Byte 3 is the first pixel's alpha and 28 bytes are seven pixels, so pixels 0, 7, 14 and so on
  // become fully transparent but keep their random colour. An encoder that dropped or
  // premultiplied hidden colour would fail the comparison.
  for (std::size_t i = 3; i < out.size(); i += 28) out[i] = 0;
  return out;
}

// A card-like picture: a vertical gradient with a hard-edged block, where the filters do
// compress (and so produce distinct filter bytes per row under `adaptive`).
std::string gradient_card(std::uint32_t width, std::uint32_t height) {
  std::string out(std::size_t{width} * height * 4, '\0');
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      char* p = out.data() + (std::size_t{y} * width + x) * 4;
      // Both ends are excluded: at 350 by 500 the block covers x 88 to 174 and y 167 to 249.
      const bool block = x > width / 4 && x < width / 2 && y > height / 3 && y < height / 2;
      // y stays below height, so the unsigned subtraction cannot wrap: at height 500 red falls
      // from 250 to 51, green from 230 to 71, and blue rises from 140 to 239.
      p[0] = static_cast<char>(block ? 0 : 250 - y * 200 / height);
      p[1] = static_cast<char>(block ? 192 : 230 - y * 160 / height);
      p[2] = static_cast<char>(block ? 0 : 140 + y * 100 / height);
      p[3] = static_cast<char>(255);
    }
  }
  return out;
}

struct Picture {
  const char* name;
  std::uint32_t width, height;
  std::string rgba;
};

TEST(PngEncoder, EveryFilterAndLevelGivesBackTheSamePixels) {
  const Picture pictures[] = {
      {"noise 37x23", 37, 23, noise(37, 23, 1)},
      {"one pixel", 1, 1, std::string("\x12\x80\xFE\x7F", 4)},
      {"one column", 1, 9, noise(1, 9, 2)},
      {"card 350x500", 350, 500, gradient_card(350, 500)},
  };
  for (const Picture& picture : pictures) {
    for (Filter filter :
         {Filter::none, Filter::sub, Filter::up, Filter::average, Filter::paeth, Filter::adaptive}) {
      // 1 and 12 are the ends of the accepted range; the last test has 0 and 13 refused.
      for (int level : {1, 6, 12}) {
        SCOPED_TRACE(std::string(picture.name) + ", filter " +
                     std::to_string(static_cast<int>(filter)) + ", level " + std::to_string(level));
        auto png = encode_rgba(picture.rgba, picture.width, picture.height, {level, filter});
        ASSERT_TRUE(png) << png.error();
        Decoded back = decode(png.value());
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.width, picture.width);
        EXPECT_EQ(back.height, picture.height);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the whole picture.
        EXPECT_TRUE(back.rgba == picture.rgba) << "the decoded pixels differ";
      }
    }
  }
}

TEST(PngEncoder, WritesEightBitRgbaWithTheDefaultSettings) {
  const std::string card = gradient_card(700, 1000);
  auto png = encode_rgba(card, 700, 1000);
  ASSERT_TRUE(png) << png.error();
  const std::string& file = png.value();
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, CRC 4), so this
  // guards the fixed offsets read below.
  ASSERT_GT(file.size(), 33u);
  EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(file.substr(12, 4), "IHDR");
  // Signature 8, chunk length and type 8, width 4 and height 4 put the bit depth at 24, with the
  // colour type right after it.
  EXPECT_EQ(file[24], 8) << "bit depth";
  EXPECT_EQ(file[25], 6) << "colour type RGBA";
  // IEND carries no data, so its type is followed only by the 4-byte CRC.
  EXPECT_EQ(file.substr(file.size() - 8, 4), "IEND");
  // A gradient card compresses: well under its 2.8 MB of pixels.
  EXPECT_LT(file.size(), card.size() / 10);
  Decoded back = decode(file);
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_TRUE(back.rgba == card);
}

TEST(PngEncoder, RefusesSizesAndByteCountsThatDoNotAgree) {
  struct Case {
    std::uint32_t width, height;
    std::size_t bytes;
    const char* error;
  };
  const std::string range = "expected a whole number from 1 to 16384";
  // In the first four cases the byte count agrees with the sides, so only the side can be at
  // fault. The last three keep valid sides and miss 10 * 10 * 4 = 400.
  const Case cases[] = {
      {0, 10, 0, "invalid argument `width`: "},
      {10, 0, 0, "invalid argument `height`: "},
      {kMaxSide + 1, 1, (kMaxSide + 1) * 4, "invalid argument `width`: "},
      {1, kMaxSide + 1, (kMaxSide + 1) * 4, "invalid argument `height`: "},
      {10, 10, 399, "invalid argument `pixels`: 399 bytes for 10 by 10 pixels, expected 400"},
      {10, 10, 401, "invalid argument `pixels`: 401 bytes for 10 by 10 pixels, expected 400"},
      // Three bytes a pixel (RGB) is not what the page sends.
      {10, 10, 300, "invalid argument `pixels`: 300 bytes for 10 by 10 pixels, expected 400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                 std::to_string(c.bytes) + " bytes");
    auto png = encode_rgba(std::string(c.bytes, '\x7F'), c.width, c.height);
    ASSERT_FALSE(png);
    // rfind from position 0 can match only at the start, so c.error is a required prefix and the
    // rest of the message is free.
    EXPECT_EQ(png.error().rfind(c.error, 0), 0u) << png.error();
  }
  // Four bytes are right for one pixel, which leaves the level as the only reason to refuse.
  EXPECT_FALSE(encode_rgba(std::string(4, '\0'), 1, 1, {0, Filter::up}));
  EXPECT_FALSE(encode_rgba(std::string(4, '\0'), 1, 1, {13, Filter::up}));
}

}  // namespace
