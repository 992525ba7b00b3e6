#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "plugins/plugin_env.hpp"

// Operating-system facts; each takes no arguments and answers one text.
namespace plix::plugins::os_ops {

using nlohmann::json;

Result<json> platform(const PluginEnv&, const acl::GrantedScopes&, const json&);  // "linux"
Result<json> arch(const PluginEnv&, const acl::GrantedScopes&, const json&);      // "x86_64"
Result<json> family(const PluginEnv&, const acl::GrantedScopes&, const json&);    // "unix"
Result<json> os_type(const PluginEnv&, const acl::GrantedScopes&, const json&);   // "linux"
Result<json> version(const PluginEnv&, const acl::GrantedScopes&, const json&);   // "12"
Result<json> hostname(const PluginEnv&, const acl::GrantedScopes&, const json&);
Result<json> locale(const PluginEnv&, const acl::GrantedScopes&, const json&);  // "en-US" or null
Result<json> exe_extension(const PluginEnv&, const acl::GrantedScopes&, const json&);  // ""

// "de_DE.UTF-8@euro" -> "de-DE"; nothing for "C", "POSIX" or an empty value.
std::optional<std::string> bcp47_from_posix_locale(std::string_view value);

}  // namespace plix::plugins::os_ops
