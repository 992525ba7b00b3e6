#pragma once

#include <string>
#include <string_view>

#include "acl/grants.hpp"
#include "acl/scope.hpp"
#include "result.hpp"

namespace plix::acl {

// Who is calling: the label of the calling window and web view, and the address of the
// calling content (a full URL or just its origin).
struct CallSite {
  std::string_view window;
  std::string_view webview;
  std::string_view origin;
};

// The scopes handed to an allowed operation: the union of the command scopes of the
// matching grant entries, and the global scope of the operation's namespace.
struct GrantedScopes {
  ScopeSet command;
  ScopeSet global;
};

// Decides every "plugin:<namespace>|<command>" call for the whole run.
class AccessAuthority {
 public:
  // app_origin: the origin under which the embedded files are served to the web view
  // ("scheme://host[:port]"); only content of exactly this origin counts as the application's.
  AccessAuthority(ResolvedGrants grants, std::string app_origin);

  // Runs before any plug-in code; a refusal reads "Command <operation> not allowed by ACL".
  Result<GrantedScopes> check(std::string_view operation, const CallSite& site) const;

  const ResolvedGrants& grants() const { return grants_; }

 private:
  bool entry_matches(const GrantEntry& entry, const CallSite& site) const;

  ResolvedGrants grants_;
  std::string app_origin_;
};

// "scheme://authority" of an address, lower-cased scheme and host; empty when it has none.
std::string origin_of(std::string_view url);

}  // namespace plix::acl
