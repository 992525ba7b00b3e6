#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.hpp"

// A card's plain pixels written as a PNG file's bytes: 8-bit RGBA, not interlaced, one IDAT.
// The generator hands the host each finished card as its raw pixels and the host encodes it on
// its own threads, rather than the web view encoding thousands of cards on its few.
namespace plix::plugins::png {

// The row filters of the format, and `adaptive`: per row the filter whose output has the
// smallest sum of absolute byte values (the usual heuristic of PNG encoders).
enum class Filter { none, sub, up, average, paeth, adaptive };

struct Settings {
  // DEFLATE effort from 1 (fastest) to 12 (smallest).
  int level = 3;
  Filter filter = Filter::up;
};

// No side above this many pixels is taken (a card at twice its design size is far below it).
inline constexpr std::uint32_t kMaxSide = 16384;

// The PNG of `pixels` (width * height * 4 bytes, rows top to bottom, RGBA, not premultiplied).
// A width or height outside 1..kMaxSide, or a byte count that is not width * height * 4, is
// refused with an error naming the argument.
Result<std::string> encode_rgba(std::string_view pixels, std::uint32_t width,
                                std::uint32_t height, const Settings& settings = {});

}  // namespace plix::plugins::png
