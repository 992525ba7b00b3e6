#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "acl/known_folders.hpp"
#include "result.hpp"

namespace plix::acl {

enum class LastLink { follow, keep };

// The path the system would reach: absolute paths only, NUL refused, symbolic links of the
// parts that exist resolved, "." and ".." applied to the resolved parts. With
// LastLink::keep the last part stays as named (removing a link removes the link).
// The error is a short reason; callers word the refusal.
Result<std::filesystem::path> resolve_real_path(std::string_view path,
                                                LastLink last = LastLink::follow);

// A "path" scope entry made concrete: a known folder ("$DOCUMENT") as literal components,
// then components where "*" is any run of characters within one component and "**" any
// number of components. Matching is on whole components of a resolved path.
class PathPattern {
 public:
  // A pattern naming an unknown or unset folder matches nothing.
  static PathPattern compile(std::string_view pattern, const KnownFolders& folders);
  // Exactly this resolved path, taken literally.
  static PathPattern exact(const std::filesystem::path& resolved);
  // This resolved folder's direct entries (not the folder itself).
  static PathPattern direct_entries(const std::filesystem::path& resolved);

  bool matches(const std::filesystem::path& resolved) const;
  // Whether the pattern matches every path beneath the resolved folder, whatever its names and
  // however deep ("$DOCUMENT/**" covers beneath Documents/a; a folder's direct entries do not).
  bool covers_beneath(const std::filesystem::path& resolved) const;
  // Whether the pattern matches some path beneath the resolved folder.
  bool reaches_beneath(const std::filesystem::path& resolved) const;

 private:
  struct Segment {
    enum class Kind { literal, glob, any_depth } kind;
    std::string text;
  };
  // For each count of pattern segments, whether those first segments match the whole path.
  std::vector<char> prefixes_matching(const std::vector<std::string>& parts) const;
  std::vector<Segment> segments_;
  bool valid_ = false;
};

// An address pattern over the whole address; "*" stands for any run of characters.
bool matches_url_pattern(std::string_view pattern, std::string_view url);

// A glob over a window or web-view label; "*" stands for any run of characters.
bool matches_label_pattern(std::string_view pattern, std::string_view label);

}  // namespace plix::acl
