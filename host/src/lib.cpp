/*
 * Starts the host: builds the configuration context on a separate thread, wires services and
 * plug-ins into the application builder, then runs the application. One shared services object
 * feeds both plug-in sets, the access check, the path scope and the transfers; it receives the
 * configuration through `install` before the last three are taken from it. Startup failures
 * detected here end the process instead of returning to the caller.
 */
#include "lib.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/commands.hpp"
#include "dispatch.hpp"
#include "platform/platform.hpp"
#include "plugins/updater_settings.hpp"
#include "host_plugins.hpp"
#include "shell/app.hpp"
#include "shell/native_services.hpp"
#include "startup_thread.hpp"

namespace plix {

namespace startup {

void fatal(std::string_view message, std::source_location where) {
  // The explicit precision is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "%s:%u: fatal error: %.*s\n", where.file_name(),
               static_cast<unsigned>(where.line()), static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  // `_Exit` runs no destructors or atexit handlers and need not flush streams, hence the flush
  // before it.
  std::_Exit(kStartupFailureExitCode);
}

config::AppContext build_context_on_startup_thread(shell::EmbeddedFiles files,
                                                   const ContextBuilder& build,
                                                   std::size_t stack_bytes) {
  // Filled by the lambda through a reference, so it must outlive the thread's work; the pointer
  // allows an empty state until the build succeeds.
  std::unique_ptr<config::AppContext> built;
  auto started = run_on_thread(kStartupThreadName, stack_bytes, [&] {
    built = std::make_unique<config::AppContext>(build(std::move(files)));
  });
  if (!started) fatal("unable to create thread with 8MiB stack: " + started.error());
  // Two layers of result: the outer one fails when no thread started, the inner one is false when
  // the build on it failed.
  if (!started.value()) {
    std::fprintf(stderr, "the generated Webhost `Context` panicked during creation\n");
    std::fflush(stderr);
    std::_Exit(kStartupFailureExitCode);
  }
  return std::move(*built);
}

}  // namespace startup

// Installers come only from the update servers and run only with the update key's signature.
static void trust_installers(const config::AppConfiguration& config) {
  const auto& settings = config.plugins;
  if (!settings.is_object() || !settings.contains("updater")) return;
  auto updater = plugins::UpdaterSettings::from_json(settings["updater"]);
  if (!updater) return;
  commands::InstallerSources sources;
  // Endpoints are reduced to their hosts, while `download_hosts` entries are added as they stand;
  // duplicates are kept.
  for (const auto& endpoint : updater.value().endpoints)
    sources.hosts.push_back(commands::host_of(endpoint));
  for (const auto& host : updater.value().download_hosts) sources.hosts.push_back(host);
  commands::set_installer_sources(std::move(sources));
  platform::trust_installer_key(updater.value().pubkey);
}

void run_host() {
  shell::AppBuilder builder;
  auto services = std::make_shared<host::PlatformServices>(
      shell::native_dialogs(), plugins::Launcher{.open = shell::open_with_default_handler,
                                                 .reveal = shell::reveal_in_file_manager,
                                                 .runs = shell::runs_when_opened});
  for (auto& plugin : host::platform_plugins(services)) builder.plugin(std::move(plugin));
  builder.invoke_handler(dispatch_command);
  shell::EmbeddedFiles files(shell::built_in_file_table());
  // No builder is passed, so the default `config::build_app_context` runs, with the default stack
  // size.
  config::AppContext context = startup::build_context_on_startup_thread(std::move(files));
  // The grants, the known folders and the file-system scope are in force before the window's
  // page loads; the host's file commands ask the same scope as the file-system plug-in.
  if (auto installed = services->install(context.config); !installed) {
    startup::fatal("error while running webhost application: " + installed.error());
  }
  trust_installers(context.config);
  builder.access_check(host::access_check(services->authority()));
  builder.path_scope(services->fs_scope());
  builder.transfers(services->transfers());
  for (auto& plugin : host::core_plugins(services)) builder.plugin(std::move(plugin));
  // Consumes both builder and context, so every registration and every read of `context.config`
  // must come earlier.
  auto app = std::move(builder).build(std::move(context));
  if (!app) startup::fatal("error while running webhost application: " + app.error());
  app.value()->run();
}

void host_main() { run_host(); }

}  // namespace plix
