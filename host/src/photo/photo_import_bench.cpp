// The host's work on one dropped photo, as the import asks it: `open` (the small picture the
// face finder searches, 800 pixels on its longer side) and `crop` (a face's box made the
// 1200 by 1600 card photo at quality 100, with its 240 by 320 thumbnail), on a 12-megapixel
// camera photo made here. Prints the median ms of each step and of both.
//
//   plix_photo_bench [RUNS]   (default 20)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "photo/photo_import.hpp"
#include "photo/photo_pixels.hpp"

namespace {

using namespace plix::photo;
using Clock = std::chrono::steady_clock;

// 4000 by 3000 of smooth shading with some detail, as a camera's JPEG at quality 92.
std::string camera_photo() {
  Picture p{4000, 3000, std::vector<std::uint8_t>(4000u * 3000u * 3)};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
      px[0] = static_cast<std::uint8_t>(x * 255 / p.width);
      px[1] = static_cast<std::uint8_t>(y * 255 / p.height);
      px[2] = static_cast<std::uint8_t>(((x / 7) ^ (y / 5)) & 0xFF);
    }
  }
  return encode_jpeg(p, 92).value();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 20);
  const std::string photo = camera_photo();
  HeldPhotos held;
  std::vector<double> open_ms, crop_ms, total_ms;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    auto opened = open_photo(held, photo, 800);
    if (!opened) {
      std::fprintf(stderr, "open: %s\n", opened.error().c_str());
      return 1;
    }
    const std::string handle = opened.value()["handle"];
    if (!small_picture(held, {{"handle", handle}})) return 1;
    open_ms.push_back(ms_since(start));
    const auto crop_start = Clock::now();
    const nlohmann::json args{{"handle", handle},
                              {"box", {{"x", 1500}, {"y", 600}, {"width", 1200}, {"height", 1600}}},
                              {"width", 1200},
                              {"height", 1600},
                              {"quality", 100},
                              {"thumbnail", {{"width", 240}, {"height", 320}, {"quality", 85}}},
                              {"path", "card.jpg"}};
    auto cropped = crop_photo(held, args, [](const std::string&, std::string_view) {
      return plix::Result<nlohmann::json>(nullptr);
    });
    if (!cropped) {
      std::fprintf(stderr, "crop: %s\n", cropped.error().c_str());
      return 1;
    }
    crop_ms.push_back(ms_since(crop_start));
    total_ms.push_back(ms_since(start));
  }
  std::printf("12-megapixel photo (%zu bytes), %d runs: open %.1f ms, crop %.1f ms, both %.1f ms (medians)\n",
              photo.size(), runs, median(open_ms), median(crop_ms), median(total_ms));
  return 0;
}
