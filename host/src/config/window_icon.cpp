#include "config/app_config.hpp"

namespace plix::config {
namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// The program's mark: a blue identity card with a photo square and two text lines.
constexpr Rgba icon_pixel(int x, int y) {
  constexpr Rgba clear{0, 0, 0, 0};
  constexpr Rgba card{30, 90, 168, 255};
  constexpr Rgba white{255, 255, 255, 255};
  constexpr Rgba line{190, 214, 240, 255};
  // Card body from (2,6) to (29,25) with corners cut by a radius of 3.
  if (x < 2 || x > 29 || y < 6 || y > 25) return clear;
  int cx = x < 5 ? 5 : (x > 26 ? 26 : x);
  int cy = y < 9 ? 9 : (y > 22 ? 22 : y);
  int dx = x - cx, dy = y - cy;
  if (dx * dx + dy * dy > 9) return clear;
  if (x >= 6 && x <= 13 && y >= 10 && y <= 20) return white;
  if (x >= 16 && x <= 26 && (y == 12 || y == 13)) return line;
  if (x >= 16 && x <= 23 && (y == 17 || y == 18)) return line;
  return card;
}

constexpr WindowIcon draw_icon() {
  WindowIcon pixels{};
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      Rgba p = icon_pixel(x, y);
      auto at = static_cast<std::size_t>((y * kWindowIconSize + x) * 4);
      pixels[at] = p.r;
      pixels[at + 1] = p.g;
      pixels[at + 2] = p.b;
      pixels[at + 3] = p.a;
    }
  }
  return pixels;
}

}  // namespace

constinit const WindowIcon kDefaultWindowIcon = draw_icon();

}  // namespace plix::config
