#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "acl/authority.hpp"
#include "plugins/plugin_env.hpp"

namespace plix::plugins {

// The portable operations, keyed by operation name ("plugin:fs|read_file"). The dialog
// operations are the window system's and are not in this table.
const std::map<std::string, PluginFunction, std::less<>>& plugin_functions();

// Runs one operation whose access check has already passed. A granted operation that this
// platform does not offer answers "<operation> is not supported on this platform"; a granted
// name that no operation bears ("plugin:fs|scope-app-index") the plug-in's "unknown command".
// No exception leaves it.
Result<nlohmann::json> call_plugin(const PluginEnv& env, const acl::GrantedScopes& scopes,
                                   std::string_view operation, const nlohmann::json& args);

// The access check, then the operation: what the bridge runs for every "plugin:" call of a
// portable operation.
Result<nlohmann::json> check_and_call(const acl::AccessAuthority& authority,
                                      const acl::CallSite& site, const PluginEnv& env,
                                      std::string_view operation, const nlohmann::json& args);

}  // namespace plix::plugins
