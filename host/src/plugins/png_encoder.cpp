#include "plugins/png_encoder.hpp"

#ifdef PLIX_PNG_ZLIB
#include <zlib.h>
#else
#include <libdeflate.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace plix::plugins::png {
namespace {

using Bytes = std::vector<std::uint8_t>;

// DEFLATE and CRC-32 from libdeflate (Linux) or zlib (Windows, where Debian's mingw-w64 packages
// have zlib only). zlib's levels end at 9: the levels above are its 9.
#ifdef PLIX_PNG_ZLIB
std::uint32_t crc32_of(const char* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data), size));
}

bool zlib_stream(const std::vector<std::uint8_t>& rows, int level, std::string& packed) {
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  packed.resize(size);
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, rows.data(), static_cast<uLong>(rows.size()),
                std::min(level, Z_BEST_COMPRESSION)) != Z_OK) {
    return false;
  }
  packed.resize(size);
  return true;
}
#else
std::uint32_t crc32_of(const char* data, std::size_t size) { return libdeflate_crc32(0, data, size); }

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

bool zlib_stream(const std::vector<std::uint8_t>& rows, int level, std::string& packed) {
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) return false;
  packed.resize(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
  const std::size_t size = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), packed.data(),
                                                    packed.size());
  packed.resize(size);
  return size > 0;
}
#endif

void put_u32(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value >> 24));
  out.push_back(static_cast<char>(value >> 16));
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

// One chunk: length, type, data, and the CRC-32 of type and data.
void put_chunk(std::string& out, const char (&type)[5], std::string_view data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typed_at = out.size();
  out.append(type, 4);
  out.append(data);
  put_u32(out, crc32_of(out.data() + typed_at, out.size() - typed_at));
}

// The Paeth predictor of left `a`, above `b` and upper-left `c`, written without branches
// (|p - a| = |b - c| and so on, for p = a + b - c) so that the compiler can vectorise the row.
inline std::uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int b_or_c = pb <= pc ? b : c;
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : b_or_c);
}

constexpr std::size_t kBytesPerPixel = 4;

// Row `row` filtered by `filter` into `out` (without the filter byte); `above` is the row
// before it, all zero for the first.
void filter_row(Filter filter, const std::uint8_t* row, const std::uint8_t* above,
                std::size_t length, std::uint8_t* out) {
  constexpr std::size_t bpp = kBytesPerPixel;
  switch (filter) {
    case Filter::none:
    case Filter::adaptive:
      std::copy(row, row + length, out);
      return;
    case Filter::sub:
      std::copy(row, row + bpp, out);
      for (std::size_t i = bpp; i < length; ++i) out[i] = row[i] - row[i - bpp];
      return;
    case Filter::up:
      for (std::size_t i = 0; i < length; ++i) out[i] = row[i] - above[i];
      return;
    case Filter::average:
      for (std::size_t i = 0; i < bpp; ++i) out[i] = row[i] - above[i] / 2;
      for (std::size_t i = bpp; i < length; ++i) {
        out[i] = row[i] - static_cast<std::uint8_t>((row[i - bpp] + above[i]) / 2);
      }
      return;
    case Filter::paeth:
      // The first pixel has no left neighbour: its predictor is the byte above.
      for (std::size_t i = 0; i < bpp; ++i) out[i] = row[i] - above[i];
      for (std::size_t i = bpp; i < length; ++i) {
        out[i] = row[i] - paeth(row[i - bpp], above[i], above[i - bpp]);
      }
      return;
  }
}

// How well a filtered row is likely to compress: the sum of its bytes taken as signed.
std::uint64_t row_cost(const std::uint8_t* filtered, std::size_t length) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum += std::abs(static_cast<std::int8_t>(filtered[i]));
  return sum;
}

// The image data before compression: each row as its filter's number and the filtered bytes.
Bytes filtered_rows(std::string_view pixels, std::uint32_t width, std::uint32_t height,
                    Filter filter) {
  const std::size_t length = std::size_t{width} * kBytesPerPixel;
  Bytes out((length + 1) * height);
  const Bytes zero_row(length, 0);
  constexpr std::array<Filter, 5> kEvery{Filter::none, Filter::sub, Filter::up, Filter::average,
                                         Filter::paeth};
  Bytes trial(filter == Filter::adaptive ? length : 0);
  const auto* data = reinterpret_cast<const std::uint8_t*>(pixels.data());
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data + y * length;
    const std::uint8_t* above = y == 0 ? zero_row.data() : row - length;
    std::uint8_t* target = out.data() + y * (length + 1);
    if (filter != Filter::adaptive) {
      target[0] = static_cast<std::uint8_t>(filter);
      filter_row(filter, row, above, length, target + 1);
      continue;
    }
    std::uint64_t best = UINT64_MAX;
    for (Filter candidate : kEvery) {
      filter_row(candidate, row, above, length, trial.data());
      const std::uint64_t cost = row_cost(trial.data(), length);
      if (cost < best) {
        best = cost;
        target[0] = static_cast<std::uint8_t>(candidate);
        std::copy(trial.begin(), trial.end(), target + 1);
      }
    }
  }
  return out;
}

}  // namespace

Result<std::string> encode_rgba(std::string_view pixels, std::uint32_t width,
                                std::uint32_t height, const Settings& settings) {
  using Out = Result<std::string>;
  const std::string range = "expected a whole number from 1 to " + std::to_string(kMaxSide);
  if (width < 1 || width > kMaxSide) return Out::failure("invalid argument `width`: " + range);
  if (height < 1 || height > kMaxSide) return Out::failure("invalid argument `height`: " + range);
  const std::size_t expected = std::size_t{width} * height * kBytesPerPixel;
  if (pixels.size() != expected) {
    return Out::failure("invalid argument `pixels`: " + std::to_string(pixels.size()) +
                        " bytes for " + std::to_string(width) + " by " + std::to_string(height) +
                        " pixels, expected " + std::to_string(expected) + " (4 per pixel)");
  }
  if (settings.level < 1 || settings.level > 12) {
    return Out::failure("invalid PNG compression level " + std::to_string(settings.level));
  }

  const Bytes rows = filtered_rows(pixels, width, height, settings.filter);
  std::string packed;
  if (!zlib_stream(rows, settings.level, packed)) return Out::failure("PNG encoder: compression failed");

  std::string header;
  put_u32(header, width);
  put_u32(header, height);
  header += '\x08';  // 8 bits per sample
  header += '\x06';  // colour type: RGBA
  header.append(3, '\0');  // deflate, adaptive filtering, not interlaced

  std::string out("\x89PNG\r\n\x1a\n", 8);
  out.reserve(8 + 25 + packed.size() + 12 + 12);
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace plix::plugins::png
