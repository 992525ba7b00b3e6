#include "plugins/opener_plugin.hpp"

#include <filesystem>
#include <regex>

#include "acl/path_match.hpp"
#include "plugins/args.hpp"

namespace plix::plugins::opener_ops {
namespace {

namespace fs = std::filesystem;
using acl::ScopeEntry;

bool any_url_matches(const std::vector<ScopeEntry>& entries, std::string_view url) {
  for (const ScopeEntry& e : entries) {
    if (e.kind == ScopeEntry::Kind::url && acl::matches_url_pattern(e.pattern, url)) return true;
  }
  return false;
}

bool any_path_matches(const std::vector<ScopeEntry>& entries, const fs::path& resolved,
                      const acl::KnownFolders& folders) {
  for (const ScopeEntry& e : entries) {
    if (e.kind == ScopeEntry::Kind::path &&
        acl::PathPattern::compile(e.pattern, folders).matches(resolved)) {
      return true;
    }
  }
  return false;
}

// open_path and reveal_item_in_dir are bounded by the "path" entries of their command scopes.
Result<fs::path> allowed_path(const PluginEnv& env, const acl::GrantedScopes& scopes,
                              const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<fs::path>::failure(path.error());
  auto refuse = [&] {
    return Result<fs::path>::failure("Not allowed to open path " + path.value());
  };
  auto resolved = acl::resolve_real_path(path.value());
  if (!resolved) return refuse();
  if (any_path_matches(scopes.command.deny, resolved.value(), env.folders) ||
      any_path_matches(scopes.global.deny, resolved.value(), env.folders)) {
    return refuse();
  }
  if (!any_path_matches(scopes.command.allow, resolved.value(), env.folders)) return refuse();
  return resolved;
}

Result<json> launch(const PluginEnv& env, const std::string& target) {
  if (!env.launcher.open) return Result<json>::failure("no system handler to open " + target);
  if (auto opened = env.launcher.open(target); !opened)
    return Result<json>::failure(opened.error());
  return json(nullptr);
}

}  // namespace

Result<json> open_url(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args) {
  auto url = text_arg(args, "url");
  if (!url) return Result<json>::failure(url.error());
  const std::string& address = url.value();
  const bool denied =
      any_url_matches(scopes.command.deny, address) || any_url_matches(scopes.global.deny, address);
  const bool allowed = any_url_matches(scopes.command.allow, address) ||
                       any_url_matches(scopes.global.allow, address);
  if (denied || !allowed) return Result<json>::failure("Not allowed to open url " + address);
  return launch(env, address);
}

Result<json> open_path(const PluginEnv& env, const acl::GrantedScopes& scopes, const json& args) {
  auto path = allowed_path(env, scopes, args);
  if (!path) return Result<json>::failure(path.error());
  return launch(env, path.value().string());
}

Result<json> reveal_item_in_dir(const PluginEnv& env, const acl::GrantedScopes& scopes,
                                const json& args) {
  auto path = allowed_path(env, scopes, args);
  if (!path) return Result<json>::failure(path.error());
  if (env.launcher.reveal) {
    if (auto shown = env.launcher.reveal(path.value().string()); !shown) {
      return Result<json>::failure(shown.error());
    }
    return json(nullptr);
  }
  return launch(env, path.value().parent_path().string());
}

bool shell_open_allows(std::string_view address) {
  static const std::regex rule(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  return std::regex_search(address.begin(), address.end(), rule);
}

Result<json> shell_open(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<json>::failure(path.error());
  if (!shell_open_allows(path.value())) {
    return Result<json>::failure("Not allowed to open url " + path.value());
  }
  return launch(env, path.value());
}

}  // namespace plix::plugins::opener_ops
