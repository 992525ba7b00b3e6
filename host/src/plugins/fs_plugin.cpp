/*
 * Answers page requests to look at, list, read, write and remove files, turning each outcome into
 * JSON or an error text. A request's path is first resolved against the file-system scope, and the
 * work then goes to platform::unlinked with the resolved path, so no operation touches the path as
 * the page wrote it. Reads pass through read_all, which holds the size limit, and writes through
 * file_target and write_all. Platform calls report an errno value, zero for success, which
 * failure_text words for the page.
 */
#include "plugins/fs_plugin.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "path_text.hpp"
#include "platform/unlinked_files.hpp"
#include "plugins/args.hpp"
#include "plugins/base64.hpp"

namespace plix::plugins::fs_ops {
namespace {

namespace fs = std::filesystem;

// Gives the path the operations act on. By default a link in the last place is followed, so the
// scope judges its target; remove passes keep to act on the link itself.
Result<fs::path> scoped_path(const PluginEnv& env, const json& args,
                             acl::LastLink last = acl::LastLink::follow) {
  auto path = text_arg(args, "path");
  if (!path) return Result<fs::path>::failure(path.error());
  return env.fs_scope.resolve(path.value(), last);
}

bool ends_in_separator(std::string_view path) {
#ifdef _WIN32
  return path.ends_with('/') || path.ends_with('\\');
#else
  return path.ends_with('/');
#endif
}

Result<fs::path> written_path(const PluginEnv& env, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<fs::path>::failure(path.error());
  return file_target(env, path.value());
}

std::string failure_text(std::string_view what, std::string_view path, std::string_view reason) {
  return "failed to " + std::string(what) + " at path: " + std::string(path) + " with error: " + std::string(reason);
}

std::string failure_text(std::string_view what, const fs::path& path, std::string_view reason) {
  return failure_text(what, std::string_view(path_string(path)), reason);
}

std::string failure_text(std::string_view what, const fs::path& path, int error) {
  return failure_text(what, path, std::strerror(error));
}

// The bridge hands the page no answer larger than this (a file's text, or its bytes as base64,
// four characters for every three bytes).
constexpr std::size_t kMaxAnswerBytes = 64u * 1024u * 1024u;
constexpr std::size_t kMaxTextBytes = kMaxAnswerBytes;
// 48 MiB, which encodes to exactly 64 MiB: 50331648 / 3 * 4 = 67108864 characters.
constexpr std::size_t kMaxBase64Bytes = kMaxAnswerBytes / 4 * 3;

// The limit goes down to the platform call, so an oversized file comes back as EFBIG, which gets
// its own text because the errno wording would not tell the limit.
Result<std::string> read_all(const fs::path& path, std::size_t max_bytes) {
  std::string content;
  if (int error = platform::unlinked::read_file(path_string(path), max_bytes, content)) {
    if (error == EFBIG) {
      return Result<std::string>::failure(failure_text(
          "read file", path,
          "the file is larger than the " + std::to_string(max_bytes) + " bytes one answer may carry"));
    }
    const bool reading = error == EISDIR || error == EIO;
    return Result<std::string>::failure(failure_text(reading ? "read file" : "open file", path, error));
  }
  return content;
}

Result<void> write_all(const fs::path& path, std::string_view data) {
  if (int error = platform::unlinked::replace_file(path_string(path), data)) {
    return Result<void>::failure(failure_text("write file", path, error));
  }
  return {};
}

// Text goes to the page as JSON, which must be valid UTF-8.
std::string valid_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  size_t i = 0, n = in.size();
  while (i < n) {
    unsigned char c = s[i];
    // The lead byte tells the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    // The bounds test comes first, so the loop below never reads past the end.
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
    if (ok && len > 1) {
      // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
      std::uint32_t cp = c & (0x7F >> len);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
      const std::uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
      // Well-formed bits are not enough: C0 80 decodes to 0, below the 0x80 that two bytes must
      // reach, and surrogates and values above 10FFFF are not valid either.
      ok = cp >= min[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(in.substr(i, len));
      i += len;
    } else {
      // Only one byte is given up, so a valid character right after a broken lead survives: E9
      // followed by "!" gives U+FFFD and then "!".
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

}  // namespace

Result<json> exists(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  bool found = false;
  platform::unlinked::exists(path_string(path.value()), found);
  return json(found);
}

Result<json> mkdir(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  if (int error = platform::unlinked::make_folder(path_string(path.value()),
                                                 option_flag(args, "recursive"))) {
    return Result<json>::failure(failure_text("create directory", path.value(), error));
  }
  return json(nullptr);
}

Result<json> read_dir(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  std::vector<platform::unlinked::Entry> found;
  if (int error = platform::unlinked::list_folder(path_string(path.value()), found)) {
    return Result<json>::failure(failure_text("read directory", path.value(), error));
  }
  json entries = json::array();
  for (const auto& entry : found) {
    // A picked folder grants its direct entries, not what lies inside them: the listing of
    // one of its folders names nothing the page may reach.
    if (!env.fs_scope.holds_entry(path.value(), entry.name)) continue;
    // Names need not be UTF-8, which JSON text must be, so they go out through path_to_text; the
    // scope check above takes the raw name.
    entries.push_back({{"name", path_to_text(entry.name)},
                       {"isDirectory", entry.is_directory},
                       {"isFile", entry.is_file},
                       {"isSymlink", entry.is_symlink}});
  }
  // The platform order is not relied on. Names compare byte by byte, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const json& a, const json& b) { return a["name"] < b["name"]; });
  return entries;
}

Result<json> read_file(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto content = read_all(path.value(), kMaxBase64Bytes);
  if (!content) return Result<json>::failure(content.error());
  return json(base64_encode(content.value()));
}

Result<std::string> read_bytes(const PluginEnv& env, const std::string& path) {
  auto resolved = env.fs_scope.resolve(path);
  if (!resolved) return Result<std::string>::failure(resolved.error());
  // No base64 here, so the file itself may fill the whole 64 MiB.
  return read_all(resolved.value(), kMaxAnswerBytes);
}

Result<json> read_text_file(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto content = read_all(path.value(), kMaxTextBytes);
  if (!content) return Result<json>::failure(content.error());
  return json(valid_utf8(content.value()));
}

Result<json> read_text_file_lines(const PluginEnv& env, const acl::GrantedScopes&,
                                  const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto content = read_all(path.value(), kMaxTextBytes);
  if (!content) return Result<json>::failure(content.error());
  const std::string text = valid_utf8(content.value());
  json lines = json::array();
  size_t start = 0;
  // An empty file gives an empty list, and a final newline leaves start at the size and ends the
  // loop. "a\r\n\nb" has ends at 2, 3 and 5 and gives "a", "" and "b".
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(std::string(line));
    start = end + 1;
  }
  return lines;
}

// The scope is asked first, so a path outside it gets the scope's refusal even when it ends in a
// separator.
Result<fs::path> file_target(const PluginEnv& env, const std::string& path) {
  auto resolved = env.fs_scope.resolve(path);
  if (!resolved) return resolved;
  // The resolved path has lost the separator: "x.png/" would be written as "x.png".
  if (ends_in_separator(path)) {
    return Result<fs::path>::failure(
        failure_text("write file", std::string_view(path), "the path names a folder (it ends in a separator)"));
  }
  return resolved;
}

Result<json> write_file(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = written_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto data = text_arg(args, "data");
  if (!data) return Result<json>::failure(data.error());
  // Decoded in full before the file is touched, so bad text leaves an existing file as it was.
  auto bytes = base64_decode(data.value());
  if (!bytes) return Result<json>::failure("invalid argument `data`: not base64 text");
  if (auto written = write_all(path.value(), *bytes); !written) {
    return Result<json>::failure(written.error());
  }
  return json(nullptr);
}

Result<json> write_bytes(const PluginEnv& env, const std::string& path, std::string_view bytes) {
  auto resolved = file_target(env, path);
  if (!resolved) return Result<json>::failure(resolved.error());
  if (auto written = write_all(resolved.value(), bytes); !written) {
    return Result<json>::failure(written.error());
  }
  return json(nullptr);
}

Result<json> write_text_file(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = written_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  // An empty string counts as data and is written as an empty file; only an absent or non-text
  // value is refused.
  auto data = text_arg(args, "data");
  if (!data) return Result<json>::failure(data.error());
  if (auto written = write_all(path.value(), data.value()); !written) {
    return Result<json>::failure(written.error());
  }
  return json(nullptr);
}

Result<json> remove(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args, acl::LastLink::keep);
  if (!path) return Result<json>::failure(path.error());
  // A folder's contents go with it only where the scope covers all of them. Whether a folder
  // stands there is decided by the removal itself, on the folder's descriptor: a look by path
  // before it could see a file that another program swaps for a folder in the meantime. A
  // link is removed itself, never what it leads to.
  const bool asked_tree = option_flag(args, "recursive");
  // Where the scope does not cover the contents, the removal still runs as a plain one, so a file,
  // a link or an empty folder can go.
  const bool tree = asked_tree && env.fs_scope.covers_beneath(path.value());
  if (int error = platform::unlinked::remove(path_string(path.value()), tree)) {
    // A non-empty folder met in that plain attempt is a matter of scope, hence the same wording as
    // a refused path. text_arg cannot fail here, as scoped_path read the same argument. When
    // recursive was not asked for, ENOTEMPTY is reported like other errors.
    if (asked_tree && !tree && error == ENOTEMPTY) {
      return Result<json>::failure("forbidden path: " + text_arg(args, "path").value());
    }
    return Result<json>::failure(failure_text("remove", path.value(), error));
  }
  return json(nullptr);
}

}  // namespace plix::plugins::fs_ops
