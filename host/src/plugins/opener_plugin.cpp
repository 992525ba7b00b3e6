#include "plugins/opener_plugin.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "acl/path_match.hpp"
#include "path_text.hpp"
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

// Names the desktop would run, or hand to a program that runs them, rather than show.
bool runnable_name(const fs::path& path) {
  static const char* const kRunnable[] = {
      "desktop", "sh",  "bash", "zsh",  "csh", "ksh",   "fish", "py",  "pyc", "pyw",  "pl",
      "rb",      "php", "jar",  "exe",  "com", "bat",   "cmd",  "msi", "msp", "lnk",  "url",
      "ps1",     "psm1", "vbs", "vbe",  "js",  "jse",   "wsf",  "wsh", "scr", "pif",  "cpl",
      "hta",     "reg", "run",  "bin",  "appimage", "deb", "rpm", "flatpakref", "flatpakrepo",
      "command", "app", "jnlp", "action", "workflow", "apk", "elf", "out", "so", "ko"};
  std::string extension = path_string(path.extension());
  if (extension.empty()) return false;
  extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(std::begin(kRunnable), std::end(kRunnable), extension) != std::end(kRunnable);
}

// A file the system would run when opened: executable, a program or script by its first bytes
// or by its name, or of a type the system's handler runs. Folders are shown; anything that is
// neither file nor folder is refused.
bool would_run(const PluginEnv& env, const fs::path& resolved) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(resolved, ec);
  if (ec) return true;
  if (fs::is_directory(status)) return false;
  if (!fs::is_regular_file(status)) return true;
  using fs::perms;
  if ((status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
      perms::none) {
    return true;
  }
  if (runnable_name(resolved)) return true;
  char start[4] = {};
  std::ifstream in(resolved, std::ios::binary);
  in.read(start, sizeof start);
  const std::string_view head(start, static_cast<std::size_t>(in.gcount()));
  if (head.starts_with("#!") || head.starts_with("\x7f" "ELF") || head.starts_with("MZ")) return true;
  return env.launcher.runs && env.launcher.runs(path_string(resolved));
}

// open_path and reveal_item_in_dir are bounded by the "path" entries of their command scopes
// and by the file-system scope: the page opens nothing it could not read itself.
Result<fs::path> allowed_path(const PluginEnv& env, const acl::GrantedScopes& scopes,
                              const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<fs::path>::failure(path.error());
  auto refuse = [&] {
    return Result<fs::path>::failure("Not allowed to open path " + path.value());
  };
  auto resolved = env.fs_scope.resolve(path.value());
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
  // The handler would see the address cut at the NUL: something else than what was checked.
  if (address.find('\0') != std::string::npos) {
    return Result<json>::failure("Not allowed to open url " + address);
  }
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
  if (would_run(env, path.value())) {
    return Result<json>::failure("Not allowed to open path " + text_arg(args, "path").value());
  }
  // A folder goes with a trailing separator: a file put in its place meanwhile does not open.
  std::string target = path_string(path.value());
  if (fs::is_directory(path.value()) && !target.ends_with('/')) target += '/';
  return launch(env, target);
}

Result<json> reveal_item_in_dir(const PluginEnv& env, const acl::GrantedScopes& scopes,
                                const json& args) {
  auto path = allowed_path(env, scopes, args);
  if (!path) return Result<json>::failure(path.error());
  if (env.launcher.reveal) {
    if (auto shown = env.launcher.reveal(path_string(path.value())); !shown) {
      return Result<json>::failure(shown.error());
    }
    return json(nullptr);
  }
  std::string folder = path_string(path.value().parent_path());
  if (!folder.ends_with('/')) folder += '/';
  return launch(env, folder);
}

bool shell_open_allows(std::string_view address) {
  static const std::regex rule(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  return std::regex_search(address.begin(), address.end(), rule);
}

Result<json> shell_open(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<json>::failure(path.error());
  // The handler would see the address cut at the NUL: something else than what was checked.
  if (path.value().find('\0') != std::string::npos || !shell_open_allows(path.value())) {
    return Result<json>::failure("Not allowed to open url " + path.value());
  }
  return launch(env, path.value());
}

}  // namespace plix::plugins::opener_ops
