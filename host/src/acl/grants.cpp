/*
 * Flattens a capability into tables that can be looked up by operation name. Capability entries
 * are expanded depth-first through the catalogue down to single permissions. A permission with
 * commands then adds grant or deny entries, while one without commands adds its scope entries to
 * the global scope of its namespace. Results keep the order in which the capability and the sets
 * list things, so reordering them changes the order of scope entries and the numbers of command
 * scopes. The first name that does not resolve fails the whole result.
 */
#include "acl/grants.hpp"

#include <stdexcept>

namespace plix::acl {
namespace {

// Operation names drop the "core:" of the built-in namespaces.
std::string operation_name(const std::string& ns, const std::string& command) {
  std::string_view plain = ns;
  if (plain.starts_with("core:")) plain.remove_prefix(5);
  return "plugin:" + std::string(plain) + "|" + command;
}

// One permission reached by the expansion. `ns` is the namespace that defines it, which may differ
// from the capability entry's: "core" can lead to "core:window". `permission` points into the
// catalogue and must not outlive it.
struct Expanded {
  std::string ns;
  const PermissionRecord* permission;
};

// Sets are looked up before permissions, so a set hides a permission of the same name. Nothing is
// deduplicated: a permission reached by two routes is added twice. After a failure `out` may still
// hold what was found before it.
Result<void> expand(const Catalogue& catalogue, const std::string& ns,
                    const std::string& identifier, int depth, std::vector<Expanded>& out) {
  if (depth > 16) return Result<void>::failure("permission set cycle at " + ns + ":" + identifier);
  auto found_ns = catalogue.find(ns);
  if (found_ns == catalogue.end()) return Result<void>::failure("unknown namespace " + ns);
  const CatalogueNamespace& space = found_ns->second;

  const PermissionSetRecord* set = nullptr;
  if (identifier == "default") {
    set = &space.default_set;
  } else if (auto s = space.sets.find(identifier); s != space.sets.end()) {
    set = &s->second;
  }
  if (set == nullptr) {
    auto p = space.permissions.find(identifier);
    if (p == space.permissions.end()) {
      return Result<void>::failure("unknown permission " + ns + ":" + identifier);
    }
    out.push_back({ns, &p->second});
    return {};
  }
  for (const std::string& member : set->members) {
    std::string member_ns = ns, member_id = member;
    // Splits at the last colon, because namespaces contain colons themselves:
    // "core:window:default" gives "core:window" and "default". A member without a colon belongs to
    // the set's own namespace.
    if (auto colon = member.rfind(':'); colon != std::string::npos) {
      member_ns = member.substr(0, colon);
      member_id = member.substr(colon + 1);
    }
    if (auto r = expand(catalogue, member_ns, member_id, depth + 1, out); !r) return r;
  }
  return {};
}

void append(std::vector<ScopeEntry>& to, const std::vector<ScopeEntry>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

Capability app_capability() {
  const ScopeSet any_path{{ScopeEntry::path("/**")}, {}};
  Capability c;
  c.windows = {"main"};
  c.origin = Origin::app_content;
  auto add = [&c](const char* ns, const char* id, ScopeSet extra = {}) {
    c.entries.push_back({ns, id, std::move(extra)});
  };
  add("core", "default");
  add("dialog", "default");
  add("fs", "default");
  // The "fs" default already grants the first five, so those operations end up with two entries,
  // as the tests expect.
  for (const char* id :
       {"allow-exists", "allow-mkdir", "allow-read-dir", "allow-read-file", "allow-read-text-file",
        "allow-write-file", "allow-write-text-file", "allow-remove"}) {
    add("fs", id);
  }
  // The order of these three decides the order of the file-system scope entries.
  add("fs", "scope-document-recursive");
  add("fs", "scope-temp-recursive");
  add("fs", "scope-appdata-recursive");
  add("opener", "default");
  // Revealing comes before opening a path: it decides the numbers of the two command scopes.
  add("opener", "allow-reveal-item-in-dir", any_path);
  add("opener", "allow-open-path", any_path);
  add("opener", "allow-open-url");
  add("os", "default");
  add("photo", "default");
  add("shell", "default");
  add("updater", "default");
  add("updater", "allow-check");
  add("updater", "allow-download-and-install");
  return c;
}

Result<ResolvedGrants> resolve_capability(const Catalogue& catalogue,
                                          const Capability& capability) {
  ResolvedGrants out;
  std::uint64_t next_scope = 1;
  for (const CapabilityEntry& entry : capability.entries) {
    std::vector<Expanded> permissions;
    if (auto r = expand(catalogue, entry.ns, entry.identifier, 0, permissions); !r) {
      return Result<ResolvedGrants>::failure(r.error());
    }
    for (const auto& [ns, permission] : permissions) {
      // A fresh copy for each permission, so entries of one never leak into the next; the extra
      // entries come before the catalogue's own.
      ScopeSet scope = entry.extra;
      append(scope.allow, permission->scope.allow);
      append(scope.deny, permission->scope.deny);

      const bool has_commands =
          !permission->allowed_commands.empty() || !permission->denied_commands.empty();
      if (!has_commands) {
        ScopeSet& global = out.global_scopes[ns];
        append(global.allow, scope.allow);
        append(global.deny, scope.deny);
        continue;
      }
      GrantEntry grant{capability.windows, capability.webviews, capability.origin, std::nullopt};
      // A number is used up only when there is a scope to store. All commands of this permission
      // share it, and an equal scope on another permission still gets its own number.
      if (!scope.empty()) {
        grant.command_scope = next_scope;
        out.command_scopes[next_scope++] = scope;
      }
      for (const std::string& command : permission->allowed_commands) {
        out.grants[operation_name(ns, command)].push_back(grant);
      }
      for (const std::string& command : permission->denied_commands) {
        out.denies[operation_name(ns, command)].push_back(grant);
      }
    }
  }
  // Permissions that carry nothing ("deny-webview-data-linux") leave no empty global scope.
  std::erase_if(out.global_scopes, [](const auto& item) { return item.second.empty(); });
  return out;
}

ResolvedGrants build_resolved_grants() {
  Result<ResolvedGrants> resolved = resolve_capability(build_catalogue(), app_capability());
  // The catalogue and the capability are constants of the program; a failure here is a
  // build fault and start-up cannot go on without grants.
  if (!resolved) throw std::logic_error("access grants do not resolve: " + resolved.error());
  return std::move(resolved).value();
}

}  // namespace plix::acl
