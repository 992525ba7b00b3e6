#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plix::shell {

// One file of the built user interface, Brotli-compressed into the executable.
struct EmbeddedEntry {
  std::string_view path;  // "/" + the path inside the built folder, e.g. "/assets/app.js"
  const char* data;       // compressed bytes
  std::size_t size;       // compressed length
  std::size_t original_size;
};

// A file as the web view receives it.
struct ServedFile {
  std::string path;  // the table path that answered
  std::string bytes;
  std::string content_type;
};

// The user-interface files of the executable, looked up by exact path; constant for the
// whole run, so any thread may read it without locking.
class EmbeddedFiles {
 public:
  explicit EmbeddedFiles(std::span<const EmbeddedEntry> table);

  std::size_t size() const { return table_.size(); }
  // The decompressed file; no value when the path is not held or does not decompress.
  std::optional<std::string> read(std::string_view path) const;
  // Turns a request path of the application's own origin into the file to answer with; every
  // path that names no file gets the start page. No value only when the start page is missing.
  std::optional<ServedFile> serve(std::string_view request_path) const;

 private:
  std::span<const EmbeddedEntry> table_;
  std::unordered_map<std::string_view, const EmbeddedEntry*> by_path_;
};

// "%2F" → "/"; a "%" not followed by two hexadecimal digits stays as it is.
std::string percent_decode(std::string_view text);
// The content type of a served file, from its path and its first bytes.
std::string_view content_type_of(std::string_view path, std::string_view bytes);

// The table compiled into the executable from the built user-interface folder.
std::span<const EmbeddedEntry> built_in_file_table();

}  // namespace plix::shell
