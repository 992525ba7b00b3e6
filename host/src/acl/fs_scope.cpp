/*
 * Decides whether a path may be used by resolving it first and then matching the result against
 * compiled patterns. The constructor fills the allow and deny lists and nothing changes them
 * later, so they are read without a lock; the picked list grows during the run and is read and
 * extended under picked_mutex_. Checks that take text go through resolve(), while covers_beneath()
 * and holds_entry() expect a folder that is already resolved.
 */
#include "acl/fs_scope.hpp"

#include "path_text.hpp"

namespace plix::acl {

namespace fs = std::filesystem;

namespace {
std::string forbidden(std::string_view path) { return "forbidden path: " + std::string(path); }
}  // namespace

FsScope::FsScope(const ScopeSet& global, const KnownFolders& folders) {
  for (const ScopeEntry& entry : global.allow) {
    if (entry.kind == ScopeEntry::Kind::path)
      allow_.push_back(PathPattern::compile(entry.pattern, folders));
  }
  for (const ScopeEntry& entry : global.deny) {
    if (entry.kind == ScopeEntry::Kind::path)
      deny_.push_back(PathPattern::compile(entry.pattern, folders));
  }
}

// Deny patterns are tried first, so a match there also overrides a pick by the user. A path that
// no list matches is refused.
bool FsScope::allowed(const fs::path& resolved) const {
  for (const PathPattern& p : deny_) {
    if (p.matches(resolved)) return false;
  }
  for (const PathPattern& p : allow_) {
    if (p.matches(resolved)) return true;
  }
  std::lock_guard lock(picked_mutex_);
  for (const PathPattern& p : picked_) {
    if (p.matches(resolved)) return true;
  }
  return false;
}

bool FsScope::covers_beneath(const fs::path& resolved) const {
  // The two tests differ on purpose: a deny pattern that touches any part of what lies beneath is
  // enough to refuse, but an allow pattern must take all of it alone. Partial patterns are not
  // added together.
  for (const PathPattern& p : deny_) {
    if (p.reaches_beneath(resolved)) return false;
  }
  for (const PathPattern& p : allow_) {
    if (p.covers_beneath(resolved)) return true;
  }
  std::lock_guard lock(picked_mutex_);
  for (const PathPattern& p : picked_) {
    if (p.covers_beneath(resolved)) return true;
  }
  return false;
}

bool FsScope::holds_entry(const fs::path& resolved_folder, std::string_view name) const {
  return allowed(resolved_folder / native_path(name));
}

Result<fs::path> FsScope::resolve(std::string_view path, LastLink last) const {
  auto resolved = resolve_real_path(path, last);
  // A path that cannot be resolved and one outside the scope give the same refusal, worded with
  // the caller's text and not the resolved target.
  if (!resolved || !allowed(resolved.value())) return Result<fs::path>::failure(forbidden(path));
  return resolved;
}

std::optional<std::string> FsScope::check(std::string_view path) const {
  auto resolved = resolve(path);
  if (!resolved) return resolved.error();
  return std::nullopt;
}

Result<std::string> FsScope::checked_path(std::string_view path) const {
  auto resolved = resolve(path);
  if (!resolved) return Result<std::string>::failure(resolved.error());
  return path_string(resolved.value());
}

Result<void> FsScope::add_picked_file(std::string_view path) {
  auto resolved = resolve_real_path(path);
  if (!resolved) return Result<void>::failure(forbidden(path));
  std::lock_guard lock(picked_mutex_);
  picked_.push_back(PathPattern::exact(resolved.value()));
  return {};
}

Result<void> FsScope::add_picked_folder(std::string_view path) {
  auto resolved = resolve_real_path(path);
  if (!resolved) return Result<void>::failure(forbidden(path));
  // Both patterns go in under one lock, so a concurrent check never sees the folder without its
  // entries.
  std::lock_guard lock(picked_mutex_);
  picked_.push_back(PathPattern::exact(resolved.value()));
  picked_.push_back(PathPattern::direct_entries(resolved.value()));
  return {};
}

}  // namespace plix::acl
