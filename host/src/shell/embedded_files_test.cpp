/*
 * Checks the lookup, fallback, typing and decoding rules of the embedded files, first on small
 * tables compressed in memory and last on the table built into the executable. FixtureTable owns
 * the strings that its entries point to, and the EmbeddedFiles made from it only borrows them. A
 * test therefore adds all its files first, then calls files(), and keeps the table alive while it
 * reads.
 */
#include "shell/embedded_files.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace plix::shell {
namespace {

using namespace std::string_literals;

// A table built the way the build step builds it: Brotli, 22-bit window.
class FixtureTable {
 public:
  // Compresses the bytes and records their uncompressed length, which read() later demands
  // exactly.
  void add(std::string path, const std::string& bytes) {
    std::string packed(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
    // In and out value: the room in the buffer before the call, the compressed length after it, to
    // which the buffer is then cut.
    std::size_t size = packed.size();
    BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, bytes.size(),
                          reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                          reinterpret_cast<uint8_t*>(packed.data()));
    packed.resize(size);
    add_raw(std::move(path), std::move(packed), bytes.size());
  }
  // Stores bytes as they are, so a test can also hold an entry that does not decompress.
  void add_raw(std::string path, std::string packed, std::size_t original_size) {
    paths_.push_back(std::move(path));
    blobs_.push_back(std::move(packed));
    // The entry views the stored copies, not the arguments, which are gone after the call.
    entries_.push_back({paths_.back(), blobs_.back().data(), blobs_.back().size(), original_size});
  }
  // The result spans entries_, so a later add could reallocate the vector and leave it dangling.
  EmbeddedFiles files() const { return EmbeddedFiles(entries_); }

 private:
  // Deques, because push_back leaves their elements in place; in a vector, growth would move short
  // strings and break the views already in entries_.
  std::deque<std::string> paths_, blobs_;
  std::vector<EmbeddedEntry> entries_;
};

const std::string kStartPage = "<!doctype html><div id=\"root\"></div>";
// The "s" suffix keeps the zero bytes; a plain C string would end after the eight-byte signature.
const std::string kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;

// One entry for each way a path can resolve. Handing the table back by value keeps the views
// valid, since a moved deque keeps its elements where they are.
FixtureTable site() {
  FixtureTable table;
  table.add("/index.html", kStartPage);
  table.add("/assets/app.js", "export const app = 1;");
  table.add("/assets/style.css", "body{}");
  table.add("/logo.png", kPng);
  table.add("/fonts/inter.woff2", "wOF2\0\1\0\0"s);
  table.add("/User_Manual.html", "<h1>Manual</h1>");
  table.add("/guide.html", "guide");
  table.add("/docs/index.html", "docs");
  table.add("/icons.svg", kPng);  // the name wins over the bytes for SVG images
  table.add("/a b.txt", "spaced");
  // Claims 40 bytes but holds no Brotli stream, so read() gives no value and serve() goes on to
  // the start page.
  table.add_raw("/broken.js", "not brotli at all", 40);
  return table;
}

// Each case names the table path that must answer, not only the type, because a fallback to the
// start page is also text/html. "/a%20b.txt" is text/html for another reason: its extension is not
// in the list.
TEST(EmbeddedFilesServe, PathsAndFallbacks) {
  FixtureTable table = site();
  EmbeddedFiles files = table.files();
  struct Case {
    const char* request;
    const char* served;
    const char* type;
  };
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/assets/app.js", "/assets/app.js", "text/javascript"},
      {"/assets/app.js/", "/assets/app.js", "text/javascript"},
      {"/assets%2Fapp.js", "/assets/app.js", "text/javascript"},
      {"/assets/style.css", "/assets/style.css", "text/css"},
      {"/a%20b.txt", "/a b.txt", "text/html"},
      {"/guide", "/guide.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
      {"/User_Manual.html", "/User_Manual.html", "text/html"},
      {"/icon.ico", "/index.html", "text/html"},
      {"/no/such/deep/path.js", "/index.html", "text/html"},
      {"/broken.js", "/index.html", "text/html"},
      {"/logo.png", "/logo.png", "image/png"},
      {"/fonts/inter.woff2", "/fonts/inter.woff2", "application/font-woff"},
      {"/icons.svg", "/icons.svg", "image/svg+xml"},
  };
  for (const auto& c : cases) {
    auto file = files.serve(c.request);
    // Stops the test here, since the next lines dereference the optional.
    ASSERT_TRUE(file) << c.request;
    EXPECT_EQ(file->path, c.served) << c.request;
    EXPECT_EQ(file->content_type, c.type) << c.request;
  }
  EXPECT_EQ(files.serve("/")->bytes, kStartPage);
}

// A held file is still served when the start page is missing; only the last fallback has nothing
// to give.
TEST(EmbeddedFilesServe, NothingWithoutAStartPage) {
  FixtureTable table;
  table.add("/app.js", "1");
  EXPECT_FALSE(table.files().serve("/missing"));
  EXPECT_TRUE(table.files().serve("/app.js"));
}

TEST(EmbeddedFilesRead, ExactPathsAndLargeFilesWholly) {
  // Incompressible and larger than the 4 MiB window, so the whole window is exercised.
  std::string big(5 * 1024 * 1024, '\0');
  // The fixed seed makes the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (auto& byte : big) byte = static_cast<char>(random());
  FixtureTable table;
  table.add("/big.bin", big);
  table.add("/index.html", kStartPage);
  EmbeddedFiles files = table.files();
  EXPECT_EQ(files.read("/big.bin"), big);
  // Lookup needs the leading slash and the exact case; only serve() adds the slash.
  EXPECT_FALSE(files.read("big.bin"));
  EXPECT_FALSE(files.read("/BIG.bin"));
}

TEST(ContentType, FollowsTheExtensionTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a.html", "text/html"},
      {"/a.js", "text/javascript"},
      {"/a.mjs", "text/javascript"},
      {"/a.css", "text/css"},
      {"/a.less", "text/css"},
      {"/a.sass", "text/css"},
      {"/a.styl", "text/css"},
      {"/a.json", "application/json"},
      {"/a.jsonld", "application/ld+json"},
      {"/a.csv", "text/csv"},
      {"/a.wasm", "application/wasm"},
      {"/a.ico", "image/vnd.microsoft.icon"},
      {"/a.mp4", "video/mp4"},
      {"/a.rtf", "application/rtf"},
      {"/a.svg", "image/svg+xml"},
      {"/a.bin", "application/octet-stream"},
      {"/LICENSE", "application/octet-stream"},
      {"/v1.2/LICENSE", "application/octet-stream"},
      {"/a.txt", "text/html"},
      {"/a.png", "text/html"},  // a PNG name whose bytes are not a PNG is a guess not taken
  };
  // The bytes "plain" match no signature, so the name alone decides here.
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_of(path, "plain"), type) << path;
  // Here a signature decides: once with no extension to go by, once against the type that ".bin"
  // would give.
  EXPECT_EQ(content_type_of("/photo", "\xff\xd8\xff\xe0"), "image/jpeg");
  EXPECT_EQ(content_type_of("/font.bin", "wOFF...."), "application/font-woff");
}

// In "%zz%20" only the first "%" is copied as it stands and scanning goes on at the next
// character, so the valid escape after it is still decoded.
TEST(PercentDecode, DecodesOnlyWholeEscapes) {
  EXPECT_EQ(percent_decode("%41%2f%2F"), "A//");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%zz%20"), "%zz ");
}

// The table compiled into the executable holds every file of the built UI, byte for byte.
TEST(BuiltInTable, HoldsEveryBuiltFile) {
  namespace fs = std::filesystem;
  EmbeddedFiles files(built_in_file_table());
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(PLIX_UI_DIST)) {
    if (!entry.is_regular_file()) continue;
    ++count;
    std::string path = "/";
    // generic_string writes forward slashes on every platform, as the table paths do.
    path += fs::relative(entry.path(), PLIX_UI_DIST).generic_string();
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(files.read(path), bytes.str()) << path;
    if (path.ends_with(".js")) {
      EXPECT_EQ(files.serve(path)->content_type, "text/javascript") << path;
    }
  }
  // The loop finds files missing from the table; the equal count also finds entries with no file
  // behind them.
  EXPECT_EQ(files.size(), count);
  EXPECT_EQ(files.serve("/")->path, "/index.html");
}

}  // namespace
}  // namespace plix::shell
