#pragma once

#include <map>
#include <string>
#include <vector>

#include "acl/scope.hpp"

namespace plix::acl {

struct PermissionRecord {
  std::string identifier;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  ScopeSet scope;
};

// A member is an identifier of the same namespace, "default", or "<namespace>:<identifier>"
// naming another namespace (split at the last ":").
struct PermissionSetRecord {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct CatalogueNamespace {
  PermissionSetRecord default_set;
  std::map<std::string, PermissionRecord> permissions;
  std::map<std::string, PermissionSetRecord> sets;
  // The commands the namespace knows, in catalogue order.
  std::vector<std::string> commands;
};

// Keyed by namespace: "core", "core:app", ..., "fs", "opener", "os", "shell", "updater".
using Catalogue = std::map<std::string, CatalogueNamespace>;

// The named permissions and sets of the shell's built-in namespaces and of the six
// registered plug-ins; a capability is resolved against it at start-up.
Catalogue build_catalogue();

}  // namespace plix::acl
