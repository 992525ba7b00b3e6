#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/app_config.hpp"
#include "path_scope.hpp"
#include "result.hpp"
#include "shell/command_call.hpp"
#include "shell/plugin.hpp"
#include "shell/plugin_registry.hpp"
#include "shell/transfer_table.hpp"

namespace plix::shell {

class App;

// Collects the plug-ins, the command handler, the access check and the file scope, then builds
// the application from the context. The window backend supplies `build` and `App::run`.
class AppBuilder {
 public:
  AppBuilder();
  // A plug-in of a name already added replaces the earlier one.
  AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
  AppBuilder& invoke_handler(CommandHandler handler);
  AppBuilder& access_check(AccessCheck check);
  AppBuilder& path_scope(std::shared_ptr<const PathScope> scope);
  // The transfers the plug-ins promise; the window backend receives their bytes at
  // <origin>/__transfer/<token>. Without it that address answers nothing but 404.
  AppBuilder& transfers(std::shared_ptr<TransferTable> table);

  std::vector<std::string> plugin_names() const;
  // Opens the window system and creates the configured windows; the error names what failed.
  Result<std::unique_ptr<App>> build(config::AppContext context) &&;

 private:
  friend class App;
  PluginRegistry plugins_;
  CommandHandler handler_;
  AccessCheck access_;
  std::shared_ptr<const PathScope> scope_;
  std::shared_ptr<TransferTable> transfers_;
};

// The built application; `run` returns when the event loop ends (the window was closed).
class App {
 public:
  struct State;
  explicit App(std::unique_ptr<State> state);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  void run();

 private:
  std::unique_ptr<State> state_;
};

}  // namespace plix::shell
