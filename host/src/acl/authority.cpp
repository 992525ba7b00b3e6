/*
 * Answers whether the content at a call site may run a named operation, and with which scopes. The
 * application's origin is normalised once at construction and compared with the caller's on each
 * check. A check looks through the denials, then the grants, using the same entry test for both,
 * and gathers scopes once an entry has matched. Its tables are not modified after construction.
 */
#include "acl/authority.hpp"

#include <cctype>

#include "acl/path_match.hpp"

namespace plix::acl {

std::string origin_of(std::string_view url) {
  size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return "";
  // The search starts behind "://", so those slashes do not end the authority. Without a path,
  // query or fragment the result is npos and substr takes the rest.
  size_t authority_end = url.find_first_of("/?#", scheme_end + 3);
  std::string origin(url.substr(0, authority_end));
  for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return origin;
}

AccessAuthority::AccessAuthority(ResolvedGrants grants, std::string app_origin)
    : grants_(std::move(grants)), app_origin_(origin_of(app_origin)) {}

bool AccessAuthority::entry_matches(const GrantEntry& entry, const CallSite& site) const {
  // Only the embedded files served under the application's own origin are its content.
  if (entry.origin != Origin::app_content) return false;
  // An application origin that could not be parsed is empty and must match nothing; otherwise a
  // caller without an origin would equal it.
  if (app_origin_.empty() || origin_of(site.origin) != app_origin_) return false;
  for (const std::string& pattern : entry.windows) {
    if (matches_label_pattern(pattern, site.window)) return true;
  }
  for (const std::string& pattern : entry.webviews) {
    if (matches_label_pattern(pattern, site.webview)) return true;
  }
  return false;
}

Result<GrantedScopes> AccessAuthority::check(std::string_view operation,
                                             const CallSite& site) const {
  const std::string name(operation);
  auto refuse = [&] {
    return Result<GrantedScopes>::failure("Command " + name + " not allowed by ACL");
  };
  // Denials come first, so a matching one wins over any grant.
  if (auto denied = grants_.denies.find(name); denied != grants_.denies.end()) {
    for (const GrantEntry& entry : denied->second) {
      if (entry_matches(entry, site)) return refuse();
    }
  }
  auto granted = grants_.grants.find(name);
  if (granted == grants_.grants.end()) return refuse();

  GrantedScopes scopes;
  bool any = false;
  for (const GrantEntry& entry : granted->second) {
    if (!entry_matches(entry, site)) continue;
    any = true;
    if (!entry.command_scope) continue;
    auto scope = grants_.command_scopes.find(*entry.command_scope);
    if (scope == grants_.command_scopes.end()) continue;
    scopes.command.allow.insert(scopes.command.allow.end(), scope->second.allow.begin(),
                                scope->second.allow.end());
    scopes.command.deny.insert(scopes.command.deny.end(), scope->second.deny.begin(),
                               scope->second.deny.end());
  }
  if (!any) return refuse();

  // "plugin:fs|read_dir" -> "fs"; built-in namespaces are "core:<name>" in the scope table.
  std::string_view rest = operation.substr(std::string_view("plugin:").size());
  // "plugin:path|join" gives "path"; if that has no entry, "core:path" is tried next.
  std::string ns(rest.substr(0, rest.find('|')));
  auto global = grants_.global_scopes.find(ns);
  if (global == grants_.global_scopes.end()) global = grants_.global_scopes.find("core:" + ns);
  if (global != grants_.global_scopes.end()) scopes.global = global->second;
  return scopes;
}

}  // namespace plix::acl
