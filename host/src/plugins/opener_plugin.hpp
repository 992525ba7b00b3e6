#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "plugins/plugin_env.hpp"

// The opener plug-in and the shell plug-in's open: both hand an address or a path to the
// system's default handler through the environment's launcher, after their own rules.
namespace plix::plugins::opener_ops {

using nlohmann::json;

// {url}: allowed when a "url" pattern of the command or global scope matches the whole
// address (mailto:, tel:, http://, https://); else "Not allowed to open url <url>".
Result<json> open_url(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path}: allowed when a "path" pattern of the command scope matches (any absolute path);
// else "Not allowed to open path <path>".
Result<json> open_path(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path}: the same rule as open_path; shows the item in its folder.
Result<json> reveal_item_in_dir(const PluginEnv& env, const acl::GrantedScopes& scopes,
                                const json& args);

// The shell plug-in's open, {path}: only addresses matching its built-in rule
// "^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+"; else "Not allowed to open url <path>".
Result<json> shell_open(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);

// The built-in rule of the shell plug-in's open.
bool shell_open_allows(std::string_view address);

}  // namespace plix::plugins::opener_ops
