#pragma once

// What the photo import asks of the system's JPEG codec and colour management, one
// implementation per build: libjpeg-turbo and Little CMS (photo_codec_libjpeg.cpp), Windows
// Imaging Component and Windows' colour management (photo_codec_wic.cpp). Everything else of
// the pixel work (orientation, boxes, resampling, limits) is shared, so that both builds give
// the same answers and the same refusals.

#include <string>
#include <string_view>

#include "photo/photo_pixels.hpp"
#include "result.hpp"

namespace plix::photo::codec {

// The picture's size as stored (before its EXIF orientation); the error reads "the photo
// could not be read: <the codec's reason>".
struct StoredSize {
  int width = 0;
  int height = 0;
};
Result<StoredSize> stored_size(std::string_view jpeg);

// The stored picture's rows and columns around `box` (stored pixels, inside the picture),
// decoded at a scale of about `eighths`/8 or finer: the codec may decode at a larger scale
// than asked when it has no smaller one. The error reads "the photo could not be decoded:
// <the codec's reason>".
struct Region {
  Picture pixels;
  // The photo's embedded colour profile, empty when it has none.
  std::string profile;
  // The decoded scale in each direction, and where in the scaled picture `pixels` starts.
  double kx = 1;
  double ky = 1;
  int column = 0;
  int top = 0;
};
Result<Region> read_region(std::string_view jpeg, int eighths, const Box& box, int stored_width,
                           int stored_height);

// Converts the picture from an RGB colour profile other than sRGB (`icc`) to sRGB; a profile
// that names itself sRGB, one of another colour space, or one that cannot be read leaves the
// picture as it stands.
void to_srgb(Picture& picture, const std::string& icc);

// The picture (checked non-empty) as a JPEG of `quality` (1 to 100); the error reads "the
// photo could not be encoded: <the codec's reason>".
Result<std::string> encode_jpeg(const Picture& picture, int quality);

// Whether a profile's description names it sRGB ("sRGB IEC61966-2.1", "sRGB built-in"), not
// merely holds the letters ("sRGBish").
bool names_srgb(std::string_view description);

}  // namespace plix::photo::codec
