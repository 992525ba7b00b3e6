/*
 * Turns a box of a JPEG, given in the picture as shown, into an RGB picture of a requested size.
 * read_header applies the cost limits, asks the codec for the stored size and adds the EXIF
 * orientation. decode_box then maps the box back into the stored picture, picks a decode scale,
 * has the codec read that region, resamples it, converts its colours and finally turns it with
 * oriented. Resampling happens in the stored layout, so widths and heights trade places for
 * orientations 5 to 8. No state is kept between calls.
 */
#include "photo/photo_pixels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <cstring>
#include <utility>

#include "photo/photo_codec.hpp"

namespace plix::photo {
namespace {

constexpr unsigned kApp1 = 0xE1;
constexpr unsigned kStartOfScan = 0xDA;
constexpr unsigned kEndOfImage = 0xD9;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
// What rounding in the page's arithmetic may leave of a box beyond the picture's edge.
constexpr double kEdgeSlack = 0.01;

std::uint8_t byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// The orientation tag of IFD0 in an EXIF block's TIFF data; 0 when there is none.
int tiff_orientation(std::string_view tiff) {
  if (tiff.size() < 8) return 0;
  bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 0;
  auto u16 = [&](std::size_t at) -> std::uint32_t {
    std::uint32_t a = byte_at(tiff, at), b = byte_at(tiff, at + 1);
    return little ? a | b << 8 : a << 8 | b;
  };
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
  };
  if (u16(2) != 42) return 0;
  std::size_t ifd = u32(4);
  if (ifd + 2 > tiff.size()) return 0;
  std::size_t entries = u16(ifd);
  for (std::size_t k = 0; k < entries; ++k) {
    std::size_t entry = ifd + 2 + 12 * k;
    // The entry count comes from the file, so an entry is checked against the data's end before it
    // is read.
    if (entry + 12 > tiff.size()) return 0;
    if (u16(entry) != kOrientationTag) continue;
    if (u16(entry + 2) != kShortType || u32(entry + 4) < 1) return 0;
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so it
    // is read as u16.
    std::uint32_t value = u16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
  }
  return 0;
}

// A point of the shown picture in the stored picture's pixels (both `width` by `height` as
// stored), for EXIF `orientation`.
std::pair<double, double> stored_point(double x, double y, int orientation, int width,
                                       int height) {
  // These are edge coordinates, hence width - x where oriented, which counts whole pixels, uses w
  // - 1 - x. With orientation 6 and a stored 4000x3000 picture, the shown corner (0, 0) is the
  // stored corner (0, 3000).
  switch (orientation) {
    case 2: return {width - x, y};
    case 3: return {width - x, height - y};
    case 4: return {x, height - y};
    case 5: return {y, x};
    case 6: return {y, height - x};
    case 7: return {width - y, height - x};
    case 8: return {width - y, x};
    default: return {x, y};
  }
}

bool turned(int orientation) { return orientation >= 5; }

// For one axis of a resampling: which source pixels, with which weights, make each output
// pixel. Shrinking averages the source pixels an output pixel covers, each by the share it
// covers; enlarging interpolates between the two nearest source pixels.
struct AxisTaps {
  // Output pixel i reads count[i] neighbouring source pixels from first[i] on, with the weights
  // that begin at weight[offset[i]] and sum to 1.
  std::vector<int> first;
  std::vector<int> count;
  std::vector<std::size_t> offset;
  std::vector<float> weight;
};

AxisTaps axis_taps(int out_size, double start, double length, int source_size) {
  AxisTaps taps;
  const double step = length / out_size;
  std::vector<double> local;
  for (int i = 0; i < out_size; ++i) {
    std::vector<std::pair<int, double>> raw;
    if (step >= 1.0) {
      double from = start + i * step;
      double to = from + step;
      for (int j = static_cast<int>(std::floor(from)); j < static_cast<int>(std::ceil(to)); ++j) {
        // Ten source pixels made into four give a step of 2.5: output pixel 1 covers 2.5 to 5, so
        // pixels 2, 3 and 4 have shares 0.5, 1 and 1, or 0.2, 0.4 and 0.4 once divided by their
        // sum.
        double share = std::min(to, j + 1.0) - std::max(from, static_cast<double>(j));
        if (share > 0) raw.emplace_back(j, share);
      }
    } else {
      // Source pixel j has its centre at j + 0.5, hence the half subtracted. Two pixels made into
      // four give output pixel 1 a centre of 0.25, so weights 0.75 and 0.25; output pixel 0 gets
      // -0.25 and reads pixel -1, which the clamp below moves to 0.
      double centre = start + (i + 0.5) * step - 0.5;
      int j = static_cast<int>(std::floor(centre));
      double t = centre - j;
      raw.emplace_back(j, 1.0 - t);
      raw.emplace_back(j + 1, t);
    }
    // Beyond the edge the edge pixel stands in.
    int low = source_size, high = -1;
    for (auto& [j, share] : raw) {
      j = std::clamp(j, 0, source_size - 1);
      low = std::min(low, j);
      high = std::max(high, j);
    }
    local.assign(static_cast<std::size_t>(high - low + 1), 0.0);
    double sum = 0;
    for (const auto& [j, share] : raw) {
      // Adding rather than assigning matters at the edges, where clamping can bring several shares
      // onto one pixel.
      local[static_cast<std::size_t>(j - low)] += share;
      sum += share;
    }
    taps.first.push_back(low);
    taps.count.push_back(high - low + 1);
    taps.offset.push_back(taps.weight.size());
    for (double share : local) taps.weight.push_back(static_cast<float>(share / sum));
  }
  return taps;
}

}  // namespace

namespace codec {

// Matches sRGB only as a whole word and in this exact case. In "nosRGB sRGB" the first hit fails
// on the letter before it and the search goes on to the second.
bool names_srgb(std::string_view description) {
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  for (auto at = description.find("sRGB"); at != std::string_view::npos; at = description.find("sRGB", at + 1)) {
    bool starts = at == 0 || !word(description[at - 1]);
    bool ends = at + 4 == description.size() || !word(description[at + 4]);
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace codec

int exif_orientation(std::string_view jpeg) {
  if (jpeg.size() < 4 || byte_at(jpeg, 0) != 0xFF || byte_at(jpeg, 1) != 0xD8) return 1;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && byte_at(jpeg, at) == 0xFF) {
    unsigned marker = byte_at(jpeg, at + 1);
    if (marker == 0xFF) {
      at += 1;  // a fill byte
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage) break;
    std::size_t length = static_cast<std::size_t>(byte_at(jpeg, at + 2)) << 8 | byte_at(jpeg, at + 3);
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    constexpr std::string_view kExifMark("Exif\0\0", 6);
    // The length test keeps the subtraction for the TIFF part from wrapping. An APP1 without the
    // mark, or one with no usable tag, lets the search go on to the next segment.
    if (marker == kApp1 && length >= 2 + kExifMark.size() &&
        jpeg.substr(at + 4, kExifMark.size()) == kExifMark) {
      int found = tiff_orientation(jpeg.substr(at + 4 + kExifMark.size(), length - 2 - kExifMark.size()));
      if (found != 0) return found;
    }
    at += 2 + length;
  }
  return 1;
}

Result<PhotoHeader> read_header(std::string_view jpeg) {
  using Out = Result<PhotoHeader>;
  // Bounded before the codec sees it: pixels, memory, scans.
  auto shape = check_photo_cost(jpeg);
  if (!shape) return Out::failure(shape.error());
  auto stored = codec::stored_size(jpeg);
  if (!stored) return Out::failure(stored.error());
  int width = stored.value().width;
  int height = stored.value().height;
  // The codec's own reading of the frame, which the check above must agree with.
  if (width != shape.value().width || height != shape.value().height) {
    return Out::failure("the photo could not be read: its frame is not where it seems");
  }
  int orientation = exif_orientation(jpeg);
  // Swapped only after the comparison above, which is between two stored sizes.
  if (turned(orientation)) std::swap(width, height);
  return PhotoHeader{width, height, orientation};
}

// Width and height must be at least 1 and the source must not be empty: the search for the largest
// count and the clamp in axis_taps rely on it.
Picture resample(const Picture& source, const Box& box, int width, int height) {
  AxisTaps across = axis_taps(width, box.x, box.width, source.width);
  AxisTaps down = axis_taps(height, box.y, box.height, source.height);
  // Across first, each source row once, into a ring of the few rows the output row being made
  // reads: the rows an output row reads start no earlier than the previous one's.
  const std::size_t row_floats = static_cast<std::size_t>(width) * 3;
  // Rows read by one output row are consecutive and at most ring_rows many, so y % ring_rows gives
  // each its own slot. Shrinking 3000 rows to 300 needs a ring of just 10.
  const int ring_rows = *std::max_element(down.count.begin(), down.count.end());
  std::vector<float> ring(static_cast<std::size_t>(ring_rows) * row_floats);
  auto ring_row = [&](int y) { return ring.data() + static_cast<std::size_t>(y % ring_rows) * row_floats; };
  int next_row = 0;  // the first source row not yet resampled across

  Picture result{width, height, std::vector<std::uint8_t>(row_floats * height)};
  std::vector<float> sum(row_floats);
  for (int y = 0; y < height; ++y) {
    const int first = down.first[y];
    const int last = first + down.count[y] - 1;
    // Rows before next_row that this output row needs are still in the ring from earlier ones;
    // rows before first are skipped, as no later output row reads them either.
    for (int sy = std::max(next_row, first); sy <= last; ++sy) {
      const std::uint8_t* in = source.rgb.data() + static_cast<std::size_t>(sy) * source.width * 3;
      float* out = ring_row(sy);
      for (int x = 0; x < width; ++x) {
        const float* w = across.weight.data() + across.offset[x];
        const std::uint8_t* p = in + static_cast<std::size_t>(across.first[x]) * 3;
        float r = 0, g = 0, b = 0;
        for (int k = 0; k < across.count[x]; ++k, p += 3) {
          r += w[k] * p[0];
          g += w[k] * p[1];
          b += w[k] * p[2];
        }
        out[x * 3] = r;
        out[x * 3 + 1] = g;
        out[x * 3 + 2] = b;
      }
    }
    next_row = std::max(next_row, last + 1);
    std::fill(sum.begin(), sum.end(), 0.0f);
    const float* w = down.weight.data() + down.offset[y];
    for (int k = 0; k < down.count[y]; ++k) {
      const float* row = ring_row(first + k);
      for (std::size_t i = 0; i < row_floats; ++i) sum[i] += w[k] * row[i];
    }
    std::uint8_t* out = result.rgb.data() + static_cast<std::size_t>(y) * row_floats;
    for (std::size_t i = 0; i < row_floats; ++i) {
      // Rounded and clamped before narrowing, since a value such as 256 would wrap to 0.
      out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[i]), 0L, 255L));
    }
  }
  return result;
}

Picture oriented(const Picture& stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const int w = stored.width;
  const int h = stored.height;
  Picture shown;
  shown.width = turned(orientation) ? h : w;
  shown.height = turned(orientation) ? w : h;
  shown.rgb.resize(stored.rgb.size());
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      int sx = x, sy = y;
      // Works backwards from a shown pixel to the stored one it comes from, so each output pixel
      // is written exactly once.
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = h - 1 - x; break;
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;
        case 8: sx = w - 1 - y; sy = x; break;
        default: break;
      }
      std::memcpy(&shown.rgb[(static_cast<std::size_t>(y) * shown.width + x) * 3],
                  &stored.rgb[(static_cast<std::size_t>(sy) * w + sx) * 3], 3);
    }
  }
  return shown;
}

Result<Picture> decode_box(std::string_view jpeg, const Box& box, int width, int height) {
  using Out = Result<Picture>;
  // Checked before the header is read, so a bad size costs no parsing; the overload checks again
  // because it can be called on its own.
  if (width < 1 || height < 1 || width > kMaxOutputSide || height > kMaxOutputSide) {
    return Out::failure("invalid output size " + std::to_string(width) + "x" + std::to_string(height));
  }
  auto header = read_header(jpeg);
  if (!header) return Out::failure(header.error());
  return decode_box(jpeg, header.value(), box, width, height);
}

Result<Picture> decode_box(std::string_view jpeg, const PhotoHeader& shown, const Box& box, int width,
                           int height) {
  using Out = Result<Picture>;
  if (width < 1 || height < 1 || width > kMaxOutputSide || height > kMaxOutputSide) {
    return Out::failure("invalid output size " + std::to_string(width) + "x" + std::to_string(height));
  }
  // Range comparisons with NaN are all false, so it would slip through the tests below without
  // this.
  const bool finite = std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) &&
                      std::isfinite(box.height);
  if (!finite || box.width <= 0 || box.height <= 0 || box.x < -kEdgeSlack || box.y < -kEdgeSlack ||
      box.x + box.width > shown.width + kEdgeSlack || box.y + box.height > shown.height + kEdgeSlack) {
    return Out::failure("the box is not inside the " + std::to_string(shown.width) + "x" +
                        std::to_string(shown.height) + " photo");
  }
  const int orientation = shown.orientation;
  const int stored_width = turned(orientation) ? shown.height : shown.width;
  const int stored_height = turned(orientation) ? shown.width : shown.height;
  // The box in the stored picture: the bounds of its mapped corners.
  auto [ax, ay] = stored_point(box.x, box.y, orientation, stored_width, stored_height);
  auto [bx, by] = stored_point(box.x + box.width, box.y + box.height, orientation, stored_width,
                               stored_height);
  // Mapping can change which corner is the smaller, so the box is built afresh from both.
  // Orientation 6 on a stored 4000x3000 picture takes the box at (100, 200) of 50 by 80 to corners
  // (200, 2900) and (280, 2850), giving (200, 2850) and 80 by 50.
  Box stored{std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay)};
  // Resampled with the sides swapped, so that the turn at the end gives the requested width and
  // height.
  const int out_width = turned(orientation) ? height : width;
  const int out_height = turned(orientation) ? width : height;
  // The smallest of libjpeg's scales (n/8) at which the box still has the output's pixels.
  int eighths = 1;
  // A 4000x3000 box for a 1000x750 output stops at 2, where the scaled box is exactly that size.
  // An enlargement runs up to 8, the full size.
  while (eighths < 8 && (stored.width * eighths / 8 < out_width || stored.height * eighths / 8 < out_height)) {
    ++eighths;
  }

  auto decoded = codec::read_region(jpeg, eighths, stored, stored_width, stored_height);
  if (!decoded) return Out::failure(decoded.error());
  const codec::Region& read = decoded.value();
  // The region read is a scaled piece of the stored picture, so the box is scaled by kx and ky and
  // then shifted by the piece's own start.
  Box local{stored.x * read.kx - read.column, stored.y * read.ky - read.top,
            stored.width * read.kx, stored.height * read.ky};
  Picture out = resample(read.pixels, local, out_width, out_height);
  // Converted once resampled: a few million pixels rather than the whole photo's.
  codec::to_srgb(out, read.profile);
  return oriented(out, orientation);
}

Result<std::string> encode_jpeg(const Picture& picture, int quality) {
  using Out = Result<std::string>;
  // The buffer must hold exactly three bytes per pixel. The cast makes the product a size_t, where
  // large sides could overflow an int.
  if (picture.width < 1 || picture.height < 1 ||
      picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) {
    return Out::failure("the picture to encode is empty or damaged");
  }
  return codec::encode_jpeg(picture, quality);
}

}  // namespace plix::photo
