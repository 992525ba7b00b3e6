#pragma once

// What one photo may cost before any decoder is asked to decode it, read from the JPEG's own
// markers (no decoder involved, so the Windows and the Linux import keep the same bounds): its
// pixel count, the memory a decode must hold at once, and for a progressive photo the number
// of its scans, each of which is a pass over the whole picture. Beyond them the photo is
// refused with a named error: a few bytes declaring a huge progressive picture, or a file
// repeating its scans thousands of times, would otherwise hold a core for many seconds and
// hundreds of megabytes while the rest of the batch waits.

#include <cstdint>
#include <string_view>

#include "result.hpp"

namespace plix::photo {

inline constexpr int kMaxPictureSide = 20000;
inline constexpr std::int64_t kMaxPicturePixels = 120'000'000;
// A progressive or multi-scan photo is decoded whole into its DCT coefficients (two bytes per
// sample): a 12-megapixel phone photo needs 36 to 72 MB of them, a 48-megapixel one 144 to
// 288 MB.
inline constexpr std::int64_t kMaxCoefficientBytes = 320ll << 20;
// Real progressive photos have about ten scans.
inline constexpr int kMaxScans = 100;

struct JpegShape {
  int width = 0;
  int height = 0;
  bool progressive = false;  // or otherwise held whole: more than one scan
  int scans = 0;
  std::int64_t coefficient_bytes = 0;  // what a decode of all its scans holds at once
};

// The shape of a JPEG from its markers; an error for data that is no JPEG's.
Result<JpegShape> jpeg_shape(std::string_view jpeg);

// Nothing when the photo may be decoded; otherwise "the photo is too large: …" or "the photo
// has too many scans: …".
Result<JpegShape> check_photo_cost(std::string_view jpeg);

}  // namespace plix::photo
