/*
 * Walks a JPEG's markers without decoding it and judges what a decode would cost. jpeg_shape goes
 * from marker to marker, takes size and sampling from the frame header, adds up the coefficient
 * memory and counts the scans, jumping over their coded data with after_scan_data.
 * check_photo_cost runs that walk first and then holds the result against the limits, so its
 * caller gets either the shape or a worded refusal. Nothing is kept between calls.
 */
#include "photo/photo_limits.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace plix::photo {
namespace {

unsigned byte_at(std::string_view data, std::size_t at) {
  // Without the cast, a platform with signed char would widen 0xFF to 0xFFFFFFFF and no marker
  // test would match.
  return static_cast<unsigned char>(data[at]);
}

unsigned word_at(std::string_view data, std::size_t at) {
  return byte_at(data, at) << 8 | byte_at(data, at + 1);
}

bool is_frame_start(unsigned marker) {
  // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool is_progressive(unsigned marker) {
  return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Past the entropy-coded data that follows a scan header: to the next marker that is not a
// stuffed byte or a restart marker.
std::size_t after_scan_data(std::string_view jpeg, std::size_t at) {
  for (;;) {
    const void* found = std::memchr(jpeg.data() + at, 0xFF, jpeg.size() - at);
    if (!found) return jpeg.size();
    at = static_cast<std::size_t>(static_cast<const char*>(found) - jpeg.data());
    if (at + 1 >= jpeg.size()) return jpeg.size();
    unsigned next = byte_at(jpeg, at + 1);
    if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) {
      // Of FF FF only the first byte is passed, since the second may itself begin a marker; FF 00
      // and FF D0 to D7 are passed whole.
      at += next == 0xFF ? 1 : 2;
      continue;
    }
    return at;
  }
}

}  // namespace

Result<JpegShape> jpeg_shape(std::string_view jpeg) {
  using Out = Result<JpegShape>;
  if (jpeg.size() < 4 || byte_at(jpeg, 0) != 0xFF || byte_at(jpeg, 1) != 0xD8) {
    return Out::failure("the photo is not a JPEG");
  }
  JpegShape shape;
  bool framed = false;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (byte_at(jpeg, at) != 0xFF) {
      // Stray bytes before a marker, which decoders pass over with a warning.
      const void* found = std::memchr(jpeg.data() + at, 0xFF, jpeg.size() - at);
      if (!found) break;
      at = static_cast<std::size_t>(static_cast<const char*>(found) - jpeg.data());
      continue;
    }
    const unsigned marker = byte_at(jpeg, at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker's, so 17 means 15 bytes of content
    // and a next marker 19 bytes on.
    const std::size_t length = word_at(jpeg, at + 2);
    if (length < 2 || at + 2 + length > jpeg.size()) break;  // cut short: the decoder stops there too
    const std::string_view segment = jpeg.substr(at + 4, length - 2);
    if (is_frame_start(marker) && !framed && segment.size() >= 6) {
      framed = true;
      // The frame holds a precision byte, height, width, a component count, then three bytes per
      // component with the sampling factors in the middle one.
      shape.height = static_cast<int>(word_at(segment, 1));
      shape.width = static_cast<int>(word_at(segment, 3));
      shape.progressive = is_progressive(marker);
      const std::size_t components = byte_at(segment, 5);
      if (segment.size() < 6 + 3 * components) return Out::failure("the photo could not be read: its frame is cut short");
      // Starting at 1, and reading a zero factor as 1, keeps the divisors below from being zero.
      unsigned h_max = 1, v_max = 1;
      for (std::size_t c = 0; c < components; ++c) {
        const unsigned sampling = byte_at(segment, 6 + 3 * c + 1);
        h_max = std::max(h_max, std::max(1u, sampling >> 4));
        v_max = std::max(v_max, std::max(1u, sampling & 15u));
      }
      // Each component's blocks, padded to whole MCUs, 64 samples of two bytes each.
      const std::int64_t mcus_across = (shape.width + 8 * h_max - 1) / (8 * h_max);
      const std::int64_t mcus_down = (shape.height + 8 * v_max - 1) / (8 * v_max);
      for (std::size_t c = 0; c < components; ++c) {
        const unsigned sampling = byte_at(segment, 6 + 3 * c + 1);
        // For 4000x3000 in 4:2:0 there are 250 by 188 MCUs: 24,064,000 bytes for the first
        // component and 6,016,000 for each of the other two, 36,096,000 in all.
        shape.coefficient_bytes += mcus_across * std::max(1u, sampling >> 4) * mcus_down *
                                   std::max(1u, sampling & 15u) * 64 * 2;
      }
    }
    at += 2 + length;
    if (marker == 0xDA) {
      ++shape.scans;
      // The scan header's length does not cover the coded data behind it, so that has to be
      // searched for its end.
      at = after_scan_data(jpeg, at);
    }
  }
  if (!framed) return Out::failure("the photo could not be read: it has no frame");
  // A baseline file in several scans must be held whole too, so the memory limit has to apply to
  // it.
  if (shape.scans > 1) shape.progressive = true;
  return shape;
}

Result<JpegShape> check_photo_cost(std::string_view jpeg) {
  using Out = Result<JpegShape>;
  auto shape = jpeg_shape(jpeg);
  if (!shape) return shape;
  const JpegShape& s = shape.value();
  const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height) + " pixels";
  if (s.width < 1 || s.height < 1 || s.width > kMaxPictureSide || s.height > kMaxPictureSide ||
      static_cast<std::int64_t>(s.width) * s.height > kMaxPicturePixels) {
    return Out::failure("the photo is too large: " + size);
  }
  // A one-scan baseline photo is not held to this limit, whatever its coefficient total.
  if (s.progressive && s.coefficient_bytes > kMaxCoefficientBytes) {
    return Out::failure("the photo is too large: " + size + " in progressive form would take " +
                        std::to_string(s.coefficient_bytes >> 20) + " MB to decode (at most " +
                        std::to_string(kMaxCoefficientBytes >> 20) + " MB)");
  }
  if (s.scans > kMaxScans) {
    return Out::failure("the photo has too many scans: " + std::to_string(s.scans) + " (at most " +
                        std::to_string(kMaxScans) + ")");
  }
  return shape;
}

}  // namespace plix::photo
