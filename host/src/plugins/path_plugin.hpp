#pragma once

#include <nlohmann/json.hpp>

#include "plugins/plugin_env.hpp"

// The path plug-in: known folders and POSIX path arithmetic, with no scope. The arithmetic
// gives the same answers as the page's own path helpers.
namespace plix::plugins::path_ops {

using nlohmann::json;

// {directory: "Document"|"Temp"|"AppData"|"AppLocalData"|"Home"|"Desktop"|"Download"|"Picture"|...}
Result<json> resolve_directory(const PluginEnv& env, const acl::GrantedScopes& scopes,
                               const json& args);
// {paths: [...]}: the non-empty parts joined and normalised; a later absolute part does not
// restart the path.
Result<json> join(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path}: "." and ".." applied, repeated and trailing "/" dropped; "." for an empty result.
Result<json> normalize(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {paths: [...]}: the parts from the last absolute one on, joined; from the current folder
// when none is absolute.
Result<json> resolve(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path}: the path without its last part; "/" at the root, "." for a single relative part.
Result<json> dirname(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path}: the extension with its dot (".png"), "" when the name has none or only a leading dot.
Result<json> extname(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path, ext?}: the last part; a given `ext` that ends the name (and is not all of it) is cut off.
Result<json> basename(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path} -> boolean
Result<json> is_absolute(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);

// The arithmetic itself, for the bodies above and their tests.
std::string normalize_path(std::string_view path);
std::string join_paths(const std::vector<std::string>& parts);

}  // namespace plix::plugins::path_ops
