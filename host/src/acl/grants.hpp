#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "acl/catalogue.hpp"
#include "acl/scope.hpp"
#include "result.hpp"

namespace plix::acl {

// Which content may call: the only kind ever granted is the application's own content
// (the embedded user-interface files), never a page loaded from another address.
enum class Origin { app_content };

struct GrantEntry {
  std::vector<std::string> windows;   // glob patterns over window labels
  std::vector<std::string> webviews;  // glob patterns over web-view labels
  Origin origin = Origin::app_content;
  std::optional<std::uint64_t> command_scope;

  bool operator==(const GrantEntry&) const = default;
};

// Operation name ("plugin:fs|read_dir") to the entries that grant (or deny) it.
using GrantTable = std::map<std::string, std::vector<GrantEntry>>;

struct ResolvedGrants {
  GrantTable grants;
  GrantTable denies;
  std::map<std::uint64_t, ScopeSet> command_scopes;
  std::map<std::string, ScopeSet> global_scopes;  // keyed by catalogue namespace ("fs")
};

struct CapabilityEntry {
  std::string ns;          // "core", "fs", "opener", ...
  std::string identifier;  // permission or set identifier, or "default"
  ScopeSet extra;          // scope entries added to every permission the entry expands to
};

struct Capability {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  Origin origin = Origin::app_content;
  std::vector<CapabilityEntry> entries;
};

// The one capability of the application: what the window `main` may call.
Capability app_capability();

// Expands every entry against the catalogue into the grant, deny, command-scope and
// global-scope tables. Fails on an identifier the catalogue does not know.
Result<ResolvedGrants> resolve_capability(const Catalogue& catalogue, const Capability& capability);

// The application's resolved grants, as installed at start-up.
ResolvedGrants build_resolved_grants();

}  // namespace plix::acl
