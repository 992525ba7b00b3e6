#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "acl/authority.hpp"
#include "acl/fs_scope.hpp"
#include "acl/known_folders.hpp"
#include "result.hpp"

namespace plix::plugins {

// Hands an address or a path to the system's default handler (xdg-open or GIO here);
// injectable so that tests open nothing.
struct Launcher {
  std::function<Result<void>(const std::string& target)> open;
  // Shows the file selected in its folder; when unset the folder itself is opened.
  std::function<Result<void>(const std::string& path)> reveal;
  // Whether the system's default handler would run the file, or hand it to a program that
  // runs it (a desktop entry, a program, a script), rather than show it: by the type the
  // system itself gives the file when it opens it, whatever its name says.
  std::function<bool(const std::string& path)> runs;
};

// What the plug-in bodies work with; built once at start-up, lives for the run.
struct PluginEnv {
  acl::FsScope& fs_scope;
  const acl::KnownFolders& folders;
  Launcher launcher;
};

// One operation: the environment, the scopes the access check handed over, the arguments.
using PluginFunction = Result<nlohmann::json> (*)(const PluginEnv& env,
                                                  const acl::GrantedScopes& scopes,
                                                  const nlohmann::json& args);

}  // namespace plix::plugins
