#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "plugins/plugin_env.hpp"

// The scoped file-system plug-in: every path is checked against the file-system scope
// (refused with "forbidden path: <path>") and the operation acts on the resolved path.
namespace plix::plugins::fs_ops {

using nlohmann::json;

// {path} -> boolean
Result<json> exists(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path, options: {recursive}} -> null; recursive creates the parents and accepts an existing
// folder.
Result<json> mkdir(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path} -> [{name, isDirectory, isFile, isSymlink}], sorted by name.
Result<json> read_dir(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// {path} -> base64 text of the bytes
Result<json> read_file(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// The bytes of read_file for a page that takes them as they are rather than as base64 text:
// the same scope check and the same error texts, up to 64 MiB.
Result<std::string> read_bytes(const PluginEnv& env, const std::string& path);
// {path} -> text (invalid UTF-8 sequences become U+FFFD)
Result<json> read_text_file(const PluginEnv& env, const acl::GrantedScopes& scopes,
                            const json& args);
// {path} -> [line], split at "\n" with a trailing "\r" dropped; no entry after a final newline.
Result<json> read_text_file_lines(const PluginEnv& env, const acl::GrantedScopes& scopes,
                                  const json& args);
// {path, data: base64} -> null; creates or replaces the file.
Result<json> write_file(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);
// The bytes of write_file that came as they are rather than as base64 text: the same scope
// check, acting on the resolved path, and the same error texts.
Result<json> write_bytes(const PluginEnv& env, const std::string& path, std::string_view bytes);
// Where a file write to `path` goes: the resolved path, or the refusal of the scope or of a
// path that names a folder (ends in a separator).
Result<std::filesystem::path> file_target(const PluginEnv& env, const std::string& path);
// {path, data: text} -> null; creates or replaces the file.
Result<json> write_text_file(const PluginEnv& env, const acl::GrantedScopes& scopes,
                             const json& args);
// {path, options: {recursive}} -> null; a link is removed itself, not what it points to.
Result<json> remove(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args);

}  // namespace plix::plugins::fs_ops
