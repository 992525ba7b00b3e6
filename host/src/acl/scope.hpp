#pragma once

#include <string>
#include <vector>

namespace plix::acl {

// One bound of a scope: a path pattern ("$DOCUMENT/**") or an address pattern ("https://*").
struct ScopeEntry {
  enum class Kind { path, url };
  Kind kind;
  std::string pattern;

  static ScopeEntry path(std::string pattern) { return {Kind::path, std::move(pattern)}; }
  static ScopeEntry url(std::string pattern) { return {Kind::url, std::move(pattern)}; }
  bool operator==(const ScopeEntry&) const = default;
};

struct ScopeSet {
  std::vector<ScopeEntry> allow;
  std::vector<ScopeEntry> deny;

  bool empty() const { return allow.empty() && deny.empty(); }
  bool operator==(const ScopeSet&) const = default;
};

}  // namespace plix::acl
