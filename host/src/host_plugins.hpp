#pragma once

// The platform plug-ins as the host registers them: the access grants in front of every call,
// the portable operations of the plug-in table behind them, the window system's dialogs and
// the system's default handlers.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "acl/authority.hpp"
#include "acl/fs_scope.hpp"
#include "acl/known_folders.hpp"
#include "config/app_config.hpp"
#include "plugins/plugin_env.hpp"
#include "plugins/updater_settings.hpp"
#include "result.hpp"
#include "shell/app_origin.hpp"
#include "shell/native_services.hpp"
#include "shell/plugin.hpp"
#include "shell/transfer_table.hpp"

namespace plix::host {

// The origin under which the window's web view is served the embedded files.
inline constexpr std::string_view kAppOrigin = shell::kAppOrigin;

// What the plug-ins share for the run. The grants are there from the start; the known folders,
// the file-system scope and the self-update settings once the configuration is known
// (`install`), which is before the application is built and so before any call arrives.
class PlatformServices {
 public:
  PlatformServices(shell::NativeDialogs dialogs, plugins::Launcher launcher);

  Result<void> install(const config::AppConfiguration& config);
  // The same with the folders given (tests point them at a temporary tree).
  Result<void> install(acl::KnownFolders folders, const nlohmann::json& updater_settings);

  const acl::AccessAuthority& authority() const { return authority_; }
  const std::shared_ptr<acl::FsScope>& fs_scope() const { return fs_scope_; }
  const plugins::PluginEnv& env() const { return *env_; }
  const shell::NativeDialogs& dialogs() const { return dialogs_; }
  const plugins::UpdaterSettings& updater() const { return *updater_; }
  // Writes whose bytes come as a raw request body (see the file-system plug-in).
  const std::shared_ptr<shell::TransferTable>& transfers() const { return transfers_; }

 private:
  shell::NativeDialogs dialogs_;
  plugins::Launcher launcher_;
  acl::AccessAuthority authority_;
  acl::KnownFolders folders_;
  std::shared_ptr<acl::FsScope> fs_scope_;
  std::optional<plugins::PluginEnv> env_;
  std::optional<plugins::UpdaterSettings> updater_;
  std::shared_ptr<shell::TransferTable> transfers_ = std::make_shared<shell::TransferTable>();
};

// The shell's access check, answered by the grants: the call's window, no web-view label (the
// window has one web view), and the origin of the calling page.
shell::AccessCheck access_check(const acl::AccessAuthority& authority);

// The six platform plug-ins in their registration order: self-update, child processes and
// shell open, native dialogs, operating-system facts, scoped file system, opener.
std::vector<std::unique_ptr<shell::Plugin>> platform_plugins(
    std::shared_ptr<const PlatformServices> services);

// The shell's built-in namespaces (app, event, image, menu, path, resources, tray, webview,
// window): the path operations answer; the others are granted but not offered here.
std::vector<std::unique_ptr<shell::Plugin>> core_plugins(
    std::shared_ptr<const PlatformServices> services);

}  // namespace plix::host
