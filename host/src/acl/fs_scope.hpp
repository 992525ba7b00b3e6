#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acl/known_folders.hpp"
#include "acl/path_match.hpp"
#include "acl/scope.hpp"
#include "path_scope.hpp"
#include "result.hpp"

namespace plix::acl {

// The file-system plug-in's scope: the "fs" global scope of the grants (Documents, the
// temporary folder and the application's data folder, each with everything beneath it) and
// the paths the user picked in the open and save dialogs during the run.
class FsScope : public PathScope {
 public:
  FsScope(const ScopeSet& global, const KnownFolders& folders);

  // No value when the path may be used; otherwise "forbidden path: <path>".
  std::optional<std::string> check(std::string_view path) const override;
  Result<std::string> checked_path(std::string_view path) const override;

  // The resolved path an operation must act on (never the path as given, so that a link
  // changed between check and use of a ".." cannot lead elsewhere), or the refusal.
  Result<std::filesystem::path> resolve(std::string_view path,
                                        LastLink last = LastLink::follow) const;

  // Whether an operation may reach everything beneath the resolved folder (a recursive
  // remove): only where the scope lets through every path beneath it and refuses none.
  bool covers_beneath(const std::filesystem::path& resolved) const;

  // Whether the entry `name` of the resolved folder is in the scope, as a path beneath it
  // (the entry itself, not what a link there leads to): a folder's listing shows only these.
  bool holds_entry(const std::filesystem::path& resolved_folder, std::string_view name) const;

  // A file picked in the open or save dialog joins the scope by itself; a folder picked in
  // the open dialog with its direct entries only. For the rest of the run.
  Result<void> add_picked_file(std::string_view path);
  Result<void> add_picked_folder(std::string_view path);

 private:
  bool allowed(const std::filesystem::path& resolved) const;

  std::vector<PathPattern> allow_;
  std::vector<PathPattern> deny_;
  // Shared by the dialog plug-in (adds) and the file-system operations (match).
  mutable std::mutex picked_mutex_;
  std::vector<PathPattern> picked_;
};

}  // namespace plix::acl
