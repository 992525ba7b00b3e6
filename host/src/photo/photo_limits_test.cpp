/*
 * Checks the cost limits in two ways. The first test builds marker strings by hand with
 * jpeg_markers, which claim large pictures or many scans but hold no image, and compares the exact
 * refusal text from check_photo_cost and from read_header. The second, left out on Windows, has
 * libjpeg compress a progressive picture in memory, then passes the result through
 * check_photo_cost and decode_box to show that the limits let an ordinary large photo in.
 */
#include "photo/photo_limits.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#endif

#include <string>
#include <vector>

#include "photo/photo_pixels.hpp"

namespace plix::photo {
namespace {

std::string word(unsigned value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// The markers of a JPEG with a frame of `width` by `height` (three components, 4:2:0 or 4:4:4)
// and `scans` scans of a few data bytes each: what the limits read, without a picture.
std::string jpeg_markers(int width, int height, bool progressive, int scans, bool subsampled = true) {
  std::string out = "\xFF\xD8";
  std::string frame = std::string("\x08") + word(static_cast<unsigned>(height)) +
                      word(static_cast<unsigned>(width)) + "\x03";
  // The zero byte is added by count because a zero inside a plain literal would end the string
  // there.
  frame += std::string("\x01") + (subsampled ? "\x22" : "\x11") + std::string(1, '\0');
  frame += std::string("\x02\x11\x01", 3) + std::string("\x03\x11\x01", 3);
  // The frame is 15 bytes, so the length written is 17: a segment's length includes its own two
  // bytes.
  out += std::string("\xFF") + (progressive ? "\xC2" : "\xC0") + word(static_cast<unsigned>(frame.size() + 2)) + frame;
  for (int i = 0; i < scans; ++i) {
    const std::string header("\x01\x01\x00\x01\x3F\x00", 6);
    // Entropy-coded bytes with a stuffed 0xFF and a restart marker, which are no markers.
    out += "\xFF\xDA" + word(static_cast<unsigned>(header.size() + 2)) + header +
           std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7);
  }
  return out + "\xFF\xD9";
}

// The 343 MB case works out as 685 by 685 MCUs of 16 pixels a side: 240,243,200 bytes plus twice
// 60,060,800 make 360,364,800, which shifted down by 20 bits gives 343.
TEST(PhotoLimits, APhotoIsBoundedByItsPixelsItsDecodeMemoryAndItsScans) {
  struct Case {
    const char* name;
    std::string jpeg;
    std::string error;  // empty: it may be decoded
  } cases[] = {
      {"12-megapixel phone photo", jpeg_markers(4000, 3000, false, 1), ""},
      {"12-megapixel progressive, ten scans", jpeg_markers(4000, 3000, true, 10), ""},
      {"12-megapixel progressive 4:4:4", jpeg_markers(4000, 3000, true, 10, false), ""},
      {"48-megapixel progressive", jpeg_markers(8000, 6000, true, 10), ""},
      {"progressive at the scan limit", jpeg_markers(640, 480, true, kMaxScans), ""},
      {"a huge progressive picture declared in a few bytes", jpeg_markers(10954, 10954, true, 2),
       "the photo is too large: 10954x10954 pixels in progressive form would take 343 MB to decode "
       "(at most 320 MB)"},
      {"each scan repeated", jpeg_markers(1200, 1600, true, 3000),
       "the photo has too many scans: 3000 (at most 100)"},
      {"one scan too many", jpeg_markers(640, 480, true, kMaxScans + 1),
       "the photo has too many scans: 101 (at most 100)"},
      {"baseline over the pixel limit", jpeg_markers(12000, 11000, false, 1),
       "the photo is too large: 12000x11000 pixels"},
      {"wider than the side limit", jpeg_markers(20001, 10, false, 1),
       "the photo is too large: 20001x10 pixels"},
      {"no pixels", jpeg_markers(0, 480, false, 1), "the photo is too large: 0x480 pixels"},
      {"no frame", "\xFF\xD8\xFF\xD9", "the photo could not be read: it has no frame"},
      {"not a JPEG", "GIF89a", "the photo is not a JPEG"},
  };
  for (const Case& c : cases) {
    auto checked = check_photo_cost(c.jpeg);
    // An accepted photo counts as an empty error, so one comparison covers both outcomes and also
    // catches a wrong wording.
    EXPECT_EQ(checked.ok() ? std::string() : checked.error(), c.error) << c.name;
    // The photo import refuses it with the same words before decoding anything.
    if (!c.error.empty()) {
      auto header = read_header(c.jpeg);
      ASSERT_FALSE(header.ok()) << c.name;
      EXPECT_EQ(header.error(), c.error) << c.name;
    }
  }
}

#ifndef _WIN32
// A real progressive 12-megapixel photo, made here by libjpeg, still imports.
TEST(PhotoLimits, ARealProgressiveTwelveMegapixelPhotoImports) {
  const int width = 4000, height = 3000;
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  jpeg_compress_struct codec{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it.
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&codec, &bytes, &size);
  codec.image_width = width;
  codec.image_height = height;
  codec.input_components = 3;
  codec.in_color_space = JCS_RGB;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, 80, TRUE);
  // The scan script depends on the components that jpeg_set_defaults chose, so this comes after it
  // and before jpeg_start_compress.
  jpeg_simple_progression(&codec);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<unsigned char>(x);
      row[3 * x + 1] = static_cast<unsigned char>(codec.next_scanline);
      row[3 * x + 2] = static_cast<unsigned char>(x ^ codec.next_scanline);
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&codec, &line, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  // libjpeg allocated the buffer and leaves it to the caller, so it is copied here and then freed;
  // bytes and size are final only after jpeg_finish_compress.
  const std::string jpeg(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);

  auto shape = check_photo_cost(jpeg);
  ASSERT_TRUE(shape.ok()) << shape.error();
  EXPECT_TRUE(shape.value().progressive);
  EXPECT_GT(shape.value().scans, 1);
  // One eighth of 4000x3000 is 500x375, still no smaller than 400x300, so decode_box asks the
  // codec for its smallest scale.
  auto small = decode_box(jpeg, {0, 0, double(width), double(height)}, 400, 300);
  ASSERT_TRUE(small.ok()) << small.error();
  EXPECT_EQ(small.value().width, 400);
}
#endif

}  // namespace
}  // namespace plix::photo
