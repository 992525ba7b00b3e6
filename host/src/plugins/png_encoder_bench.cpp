// The card PNG encoder's speed and file size at each compression level and row filter, on
// cards the web view wrote: each file is decoded (libpng, or on Windows its imaging component), encoded again the given number of
// times, and the median ms per card and the size against the web view's own file are printed.
//
//   plix_png_bench RUNS FILE.png ...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugins/png_encoder.hpp"
#include "plugins/png_read_back.hpp"

namespace {

using plix::plugins::png::Filter;

struct Card {
  std::string name;
  std::size_t file_size = 0;
  std::uint32_t width = 0, height = 0;
  std::string rgba;
};

bool load(const char* path, Card& card) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto image = plix::plugins::png::read_back(bytes);
  if (!image.ok) return false;
  card.rgba = std::move(image.rgba);
  card.name = path;
  card.file_size = bytes.size();
  card.width = image.width;
  card.height = image.height;
  return true;
}

const char* filter_name(Filter f) {
  switch (f) {
    case Filter::none: return "none";
    case Filter::sub: return "sub";
    case Filter::up: return "up";
    case Filter::average: return "average";
    case Filter::paeth: return "paeth";
    case Filter::adaptive: return "adaptive";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS FILE.png ...\n", argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<Card> cards;
  for (int i = 2; i < argc; ++i) {
    Card card;
    if (!load(argv[i], card)) {
      std::fprintf(stderr, "not a PNG this bench can read: %s\n", argv[i]);
      return 1;
    }
    cards.push_back(std::move(card));
  }
  std::size_t web_view_bytes = 0;
  for (const Card& c : cards) web_view_bytes += c.file_size;
  std::printf("%zu cards, %zu bytes as the web view wrote them; %d runs each\n", cards.size(),
              web_view_bytes, runs);
  for (Filter filter : {Filter::none, Filter::sub, Filter::up, Filter::paeth, Filter::adaptive}) {
    for (int level : {1, 2, 3, 4, 6, 9}) {
      std::vector<double> ms;
      std::size_t bytes = 0;
      for (const Card& card : cards) {
        for (int r = 0; r < runs; ++r) {
          auto start = std::chrono::steady_clock::now();
          auto png = plix::plugins::png::encode_rgba(card.rgba, card.width, card.height,
                                                     {level, filter});
          ms.push_back(std::chrono::duration<double, std::milli>(
                           std::chrono::steady_clock::now() - start)
                           .count());
          if (!png) {
            std::fprintf(stderr, "%s\n", png.error().c_str());
            return 1;
          }
          if (r == 0) bytes += png.value().size();
        }
      }
      std::sort(ms.begin(), ms.end());
      std::printf("filter %-8s level %d: median %6.1f ms per card, size %.2fx the web view's\n",
                  filter_name(filter), level, ms[ms.size() / 2],
                  static_cast<double>(bytes) / web_view_bytes);
    }
  }
  return 0;
}
