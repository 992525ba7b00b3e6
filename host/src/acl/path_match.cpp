#include "acl/path_match.hpp"

#include <algorithm>
#include <deque>

#include "path_text.hpp"

namespace plix::acl {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Linux follows at most 40 links in one lookup; the same bound stops link loops here.
constexpr int kMaxLinkHops = 40;

void push_components_front(std::deque<std::string>& queue, const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& part : path.relative_path()) parts.push_back(part.string());
  queue.insert(queue.begin(), parts.begin(), parts.end());
}
#endif

// Names on Windows are the same in either case (as the file system takes them); on Linux, byte
// for byte.
bool same_char(char a, char b) {
#ifdef _WIN32
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
#else
  return a == b;
#endif
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_char);
}

// "*" within one text: any run of characters.
bool wildcard(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && same_char(pattern[p], text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> components(const fs::path& resolved) {
  std::vector<std::string> out;
#ifdef _WIN32
  // The drive ("C:") or the server of a share is the first name: "D:\x" is not "C:\x".
  if (resolved.has_root_name()) out.push_back(path_string(resolved.root_name()));
#endif
  for (const fs::path& part : resolved.relative_path()) {
    if (!part.empty()) out.push_back(path_string(part));
  }
  return out;
}

}  // namespace

#ifdef _WIN32
// A drive's path ("C:\a\b", with either separator) or a share's ("\\server\share\a"), its "."
// and ".." taken away. Links are not followed here: the file operations reach their targets by
// handles from the drive's root and refuse every link and junction on the way
// (unlinked_files_windows.cpp). Relative paths, paths on the current drive ("\a", "C:a"),
// device paths ("\\?\", "\\.\") and stream names ("a.txt:hidden") are refused.
Result<fs::path> resolve_real_path(std::string_view path_text, LastLink) {
  using R = Result<fs::path>;
  // The page's text of the path, turned back into the host's string of it (see path_text.hpp).
  std::string path = path_from_text(path_text);
  if (path.empty()) return R::failure("empty path");
  if (path.find('\0') != std::string::npos) return R::failure("path contains NUL");
  if (!is_native_path(path)) return R::failure("path is not a Windows file name");
  std::replace(path.begin(), path.end(), '/', '\\');
  std::string root;
  size_t rest = 0;
  const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && path[2] == '\\';
  if (drive) {
    root = path.substr(0, 2);
    rest = 3;
  } else if (path.starts_with("\\\\") && !path.starts_with("\\\\?\\") && !path.starts_with("\\\\.\\")) {
    size_t server_end = path.find('\\', 2);
    size_t share_end = server_end == std::string::npos ? std::string::npos : path.find('\\', server_end + 1);
    if (server_end == std::string::npos || server_end == 2 || share_end == server_end + 1) {
      return R::failure("path is not absolute");
    }
    if (share_end == std::string::npos) share_end = path.size();
    root = path.substr(0, share_end);
    rest = share_end;
  } else {
    return R::failure("path is not absolute");
  }
  std::vector<std::string> names;
  while (rest <= path.size()) {
    size_t slash = path.find('\\', rest);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(rest, slash - rest);
    rest = slash + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    if (name.find(':') != std::string::npos) return R::failure("path names a stream");
    names.push_back(std::move(name));
  }
  std::string out = root + "\\";
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "\\" : "") + names[i];
  return native_path(out);
}
#else
Result<fs::path> resolve_real_path(std::string_view path_text, LastLink last) {
  using R = Result<fs::path>;
  // The page's text of the path, turned back into the path's bytes (see path_text.hpp).
  const std::string path = path_from_text(path_text);
  if (path.empty()) return R::failure("empty path");
  if (path.find('\0') != std::string::npos) return R::failure("path contains NUL");
  fs::path given{path};
  if (!given.is_absolute()) return R::failure("path is not absolute");

  std::deque<std::string> queue;
  push_components_front(queue, given);
  fs::path result = "/";
  int hops = 0;
  while (!queue.empty()) {
    std::string part = std::move(queue.front());
    queue.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      result = result.parent_path();
      continue;
    }
    fs::path candidate = result / part;
    if (last == LastLink::keep && queue.empty()) {
      result = candidate;
      break;
    }
    std::error_code ec;
    fs::file_status status = fs::symlink_status(candidate, ec);
    if (!ec && fs::is_symlink(status)) {
      if (++hops > kMaxLinkHops) return R::failure("too many levels of symbolic links");
      fs::path target = fs::read_symlink(candidate, ec);
      if (ec) return R::failure("unreadable symbolic link");
      if (target.is_absolute()) result = "/";
      push_components_front(queue, target);
      continue;
    }
    result = candidate;
  }
  return result;
}
#endif

PathPattern PathPattern::compile(std::string_view pattern, const KnownFolders& folders) {
  PathPattern out;
  std::string_view rest = pattern;
  if (rest.starts_with("$")) {
    size_t end = rest.find('/');
    std::string_view variable = rest.substr(1, end == std::string_view::npos ? end : end - 1);
    auto folder = folders.by_variable(variable);
    if (!folder) return out;
    // The folder itself may sit behind a link (a Documents folder on another disk).
    auto real = resolve_real_path(path_to_text(path_string(*folder)));
    if (!real) return out;
    for (std::string& c : components(real.value())) {
      out.segments_.push_back({Segment::Kind::literal, std::move(c)});
    }
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  } else if (!rest.starts_with("/")) {
    return out;  // relative patterns bound nothing
  }
  size_t start = 0;
  while (start <= rest.size()) {
    size_t slash = rest.find('/', start);
    std::string_view part = rest.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "**") {
      out.segments_.push_back({Segment::Kind::any_depth, ""});
    } else if (part == "." || part == "..") {
      return PathPattern{};  // patterns are written normalised; anything else bounds nothing
    } else if (!part.empty()) {
      auto kind =
          part.find('*') != std::string_view::npos ? Segment::Kind::glob : Segment::Kind::literal;
      out.segments_.push_back({kind, std::string(part)});
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  out.valid_ = true;
  return out;
}

PathPattern PathPattern::exact(const fs::path& resolved) {
  PathPattern out;
  for (std::string& c : components(resolved)) {
    out.segments_.push_back({Segment::Kind::literal, std::move(c)});
  }
  out.valid_ = resolved.is_absolute();
  return out;
}

PathPattern PathPattern::direct_entries(const fs::path& resolved) {
  PathPattern out = exact(resolved);
  out.segments_.push_back({Segment::Kind::glob, "*"});
  return out;
}

bool PathPattern::matches(const fs::path& resolved) const {
  if (!valid_ || !resolved.is_absolute()) return false;
  const std::vector<std::string> parts = components(resolved);
  // match[i][j]: pattern segments from i match path parts from j.
  const size_t n = segments_.size(), m = parts.size();
  std::vector<std::vector<char>> match(n + 1, std::vector<char>(m + 1, 0));
  match[n][m] = 1;
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m + 1; j-- > 0;) {
      const Segment& s = segments_[i];
      if (s.kind == Segment::Kind::any_depth) {
        match[i][j] = match[i + 1][j] || (j < m && match[i][j + 1]);
      } else if (j < m) {
        bool same =
            s.kind == Segment::Kind::literal ? same_name(s.text, parts[j]) : wildcard(s.text, parts[j]);
        match[i][j] = same && match[i + 1][j + 1];
      }
    }
  }
  return match[0][0];
}

std::vector<char> PathPattern::prefixes_matching(const std::vector<std::string>& parts) const {
  const size_t n = segments_.size(), m = parts.size();
  // reach[i][j]: the first i segments match the first j parts.
  std::vector<std::vector<char>> reach(n + 1, std::vector<char>(m + 1, 0));
  reach[0][0] = 1;
  for (size_t i = 0; i <= n; ++i) {
    for (size_t j = 0; j <= m; ++j) {
      if (!reach[i][j] || i == n) continue;
      const Segment& s = segments_[i];
      if (s.kind == Segment::Kind::any_depth) {
        reach[i + 1][j] = 1;
        if (j < m) reach[i][j + 1] = 1;
      } else if (j < m && (s.kind == Segment::Kind::literal ? same_name(s.text, parts[j])
                                                             : wildcard(s.text, parts[j]))) {
        reach[i + 1][j + 1] = 1;
      }
    }
  }
  std::vector<char> out(n + 1);
  for (size_t i = 0; i <= n; ++i) out[i] = reach[i][m];
  return out;
}

bool PathPattern::covers_beneath(const fs::path& resolved) const {
  if (!valid_ || !resolved.is_absolute()) return false;
  const std::vector<char> at = prefixes_matching(components(resolved));
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (!at[i]) continue;
    // The rest must take any one or more names: one "**", and at most one "*" besides.
    int any_depth = 0, any_name = 0;
    bool only_wildcards = true;
    for (size_t k = i; k < segments_.size(); ++k) {
      const Segment& s = segments_[k];
      if (s.kind == Segment::Kind::any_depth) {
        ++any_depth;
      } else if (s.kind == Segment::Kind::glob &&
                 s.text.find_first_not_of('*') == std::string::npos) {
        ++any_name;
      } else {
        only_wildcards = false;
      }
    }
    if (only_wildcards && any_depth > 0 && any_name <= 1) return true;
  }
  return false;
}

bool PathPattern::reaches_beneath(const fs::path& resolved) const {
  if (!valid_ || !resolved.is_absolute()) return false;
  const std::vector<char> at = prefixes_matching(components(resolved));
  // Any segment left after the folder's own names matches some name of its own.
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (at[i]) return true;
  }
  return false;
}

bool matches_url_pattern(std::string_view pattern, std::string_view url) {
  return wildcard(pattern, url);
}

bool matches_label_pattern(std::string_view pattern, std::string_view label) {
  return wildcard(pattern, label);
}

}  // namespace plix::acl
