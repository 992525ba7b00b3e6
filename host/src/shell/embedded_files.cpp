/*
 * Answers requests for the user interface from a table of compressed entries held in memory. A
 * request path is decoded, trimmed and turned into four candidate table paths; the first that is
 * held and decompresses to its recorded length answers, typed by its name and first bytes. The
 * index built at construction borrows the table's strings and entries, so the table must outlive
 * the object. Each read decompresses afresh into a string of its own.
 */
#include "shell/embedded_files.hpp"

// Brotli in the Linux program; zlib's DEFLATE in the Windows program, for which no Brotli library
// is built (embed_files --deflate writes its table).
#ifdef PLIX_EMBEDDED_DEFLATE
#include <zlib.h>
#else
#include <brotli/decode.h>
#endif

#include <algorithm>
#include <array>
#include <utility>

namespace plix::shell {
namespace {

// Gives 0 to 15, or -1, by which percent_decode knows a broken escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool starts_with(std::string_view text, std::string_view start, std::size_t at = 0) {
  return text.size() >= at + start.size() && text.substr(at, start.size()) == start;
}

// Files whose first bytes say what they are, whatever their name claims.
std::optional<std::string_view> sniffed_type(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts_with(bytes, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return "image/gif";
  // RIFF holds other formats too, so the tag at offset 8, after the four-byte length, has to say
  // WEBP.
  if (starts_with(bytes, "RIFF"sv) && starts_with(bytes, "WEBP"sv, 8)) return "image/webp";
  if (starts_with(bytes, "wOFF"sv) || starts_with(bytes, "wOF2"sv)) return "application/font-woff";
  return {};
}

std::string_view type_of_extension(std::string_view path) {
  // Cutting at the last slash first keeps a dot in a folder name from counting: "/v1.2/LICENSE"
  // leaves "LICENSE", which has no dot and is typed as octet-stream.
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  auto ext = name.substr(dot + 1);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {"html", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"csv", "text/csv"},
      {"ico", "image/vnd.microsoft.icon"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"bin", "application/octet-stream"},
      // The face finder's WebAssembly: compiled while it streams in only when typed so.
      {"wasm", "application/wasm"},
  }};
  // The match is case-sensitive, so "JS" ends as text/html like an unknown extension.
  for (const auto& [known, type] : kTypes) {
    if (ext == known) return type;
  }
  return "text/html";
}

}  // namespace

EmbeddedFiles::EmbeddedFiles(std::span<const EmbeddedEntry> table) : table_(table) {
  by_path_.reserve(table.size());
  // When a path occurs twice, emplace keeps the first entry, while size() still counts both.
  for (const auto& entry : table_) by_path_.emplace(entry.path, &entry);
}

std::optional<std::string> EmbeddedFiles::read(std::string_view path) const {
  auto found = by_path_.find(path);
  if (found == by_path_.end()) return {};
  const EmbeddedEntry& entry = *found->second;
  std::string out(entry.original_size, '\0');
#ifdef PLIX_EMBEDDED_DEFLATE
  uLongf out_size = static_cast<uLongf>(out.size());
  auto status = uncompress(reinterpret_cast<Bytef*>(out.data()), &out_size,
                           reinterpret_cast<const Bytef*>(entry.data), static_cast<uLong>(entry.size));
  if (status != Z_OK || out_size != entry.original_size) return {};
#else
  // Goes in as the room available and comes back as the bytes written: a result shorter than
  // recorded fails the comparison, a longer one does not fit and fails to decode.
  std::size_t out_size = out.size();
  auto status = BrotliDecoderDecompress(entry.size, reinterpret_cast<const uint8_t*>(entry.data),
                                        &out_size, reinterpret_cast<uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != entry.original_size) return {};
#endif
  return out;
}

std::optional<ServedFile> EmbeddedFiles::serve(std::string_view request_path) const {
  std::string path = percent_decode(request_path);
  // Decoding came first, so an escaped slash already counts as a separator here. "/docs/" becomes
  // "docs" and tries "/docs", "/docs.html", "/docs/index.html", then the start page.
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                    "/index.html"};
  for (const auto& candidate : candidates) {
    // An entry that does not decompress is passed over like a missing one. The type follows the
    // candidate that answered, so a missing ".js" gets the start page as text/html.
    if (auto bytes = read(candidate)) {
      auto type = content_type_of(candidate, *bytes);
      return ServedFile{candidate, std::move(*bytes), std::string(type)};
    }
  }
  return {};
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]);
      int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        // Steps over the two digits just used. Decoded text is not scanned again: "%2541" gives
        // "%41".
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string_view content_type_of(std::string_view path, std::string_view bytes) {
  // Has to come before the sniffing, so that the name decides for SVG whatever the bytes look
  // like.
  if (ends_with(path, ".svg")) return "image/svg+xml";
  if (auto sniffed = sniffed_type(bytes)) return *sniffed;
  return type_of_extension(path);
}

}  // namespace plix::shell
