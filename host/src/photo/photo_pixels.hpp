#pragma once

// The pixel work of a photo import, done by the host on its own threads: a JPEG's picture
// read as the web view shows it (its EXIF orientation applied, its colours converted from an
// embedded profile other than sRGB), a box of it resampled to a
// given size (area-averaged when shrinking, bilinear when enlarging), and pictures written
// back as JPEG. Only the rows and columns the box needs are decoded, and on Linux at the
// smallest DCT scale that still gives at least the output's resolution, so a 12-megapixel
// photo costs a fraction of a full decode. The codec is the system's (photo_codec.hpp).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "photo/photo_limits.hpp"
#include "result.hpp"

namespace plix::photo {

// Larger pictures are refused rather than decoded (see photo_limits.hpp): a few hundred
// megabytes for one photo would starve the rest of the batch.
inline constexpr int kMaxOutputSide = 8192;

// Pixels as 8-bit RGB, row after row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// A JPEG's size as shown (its EXIF orientation applied) and that orientation (1 to 8).
struct PhotoHeader {
  int width = 0;
  int height = 0;
  int orientation = 1;
};

// A rectangle in the shown picture's pixels.
struct Box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// The EXIF orientation of a JPEG (1 to 8), 1 when it has none or it cannot be read.
int exif_orientation(std::string_view jpeg);

// The shown size and orientation of a JPEG; an error when it is no JPEG the host reads (or
// one larger than the limits above).
Result<PhotoHeader> read_header(std::string_view jpeg);

// `box` of the shown picture, resampled to `width` by `height`. The box must lie inside the
// picture (a hundredth of a pixel of rounding is forgiven).
Result<Picture> decode_box(std::string_view jpeg, const Box& box, int width, int height);
// The same for a JPEG whose header `read_header` answered already: where the system's decoder
// reads the whole picture to answer its size (Wine's), once less.
Result<Picture> decode_box(std::string_view jpeg, const PhotoHeader& header, const Box& box, int width,
                           int height);

// `box` of a picture in memory resampled to `width` by `height`.
Picture resample(const Picture& source, const Box& box, int width, int height);

// The picture as a JPEG of `quality` (1 to 100).
Result<std::string> encode_jpeg(const Picture& picture, int quality);

// Turns a picture stored as a camera wrote it into the picture as shown, for EXIF
// `orientation` (1 to 8).
Picture oriented(const Picture& stored, int orientation);

}  // namespace plix::photo
