#include "lib.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dispatch.hpp"
#include "shell/app.hpp"
#include "startup_thread.hpp"

namespace plix {
namespace {

// Stands in for a platform plug-in whose operations are not wired in yet; the access check
// refuses every call before it could get here.
class UnwiredPlugin final : public shell::Plugin {
 public:
  explicit UnwiredPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  Result<nlohmann::json> call(std::string_view op, const nlohmann::json&,
                              shell::CallContext&) override {
    return Result<nlohmann::json>::failure("Command " + std::string(op) + " not found");
  }

 private:
  std::string name_;
};

// The six platform plug-ins in their registration order: self-update, child processes and
// shell open, native dialogs, operating-system facts, scoped file system, opener.
std::vector<std::unique_ptr<shell::Plugin>> platform_plugins() {
  std::vector<std::unique_ptr<shell::Plugin>> plugins;
  for (const char* name : {"updater", "shell", "dialog", "os", "fs", "opener"}) {
    plugins.push_back(std::make_unique<UnwiredPlugin>(name));
  }
  return plugins;
}

}  // namespace

namespace startup {

void fatal(std::string_view message, std::source_location where) {
  std::fprintf(stderr, "%s:%u: fatal error: %.*s\n", where.file_name(),
               static_cast<unsigned>(where.line()), static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::_Exit(kStartupFailureExitCode);
}

config::AppContext build_context_on_startup_thread(shell::EmbeddedFiles files,
                                                   const ContextBuilder& build,
                                                   std::size_t stack_bytes) {
  std::unique_ptr<config::AppContext> built;
  auto started = run_on_thread(kStartupThreadName, stack_bytes, [&] {
    built = std::make_unique<config::AppContext>(build(std::move(files)));
  });
  if (!started) fatal("unable to create thread with 8MiB stack: " + started.error());
  if (!started.value()) {
    std::fprintf(stderr, "the generated Webhost `Context` panicked during creation\n");
    std::fflush(stderr);
    std::_Exit(kStartupFailureExitCode);
  }
  return std::move(*built);
}

}  // namespace startup

void run_host() {
  shell::AppBuilder builder;
  for (auto& plugin : platform_plugins()) builder.plugin(std::move(plugin));
  builder.invoke_handler(dispatch_command);
  shell::EmbeddedFiles files(shell::built_in_file_table());
  config::AppContext context = startup::build_context_on_startup_thread(std::move(files));
  auto app = std::move(builder).build(std::move(context));
  if (!app) startup::fatal("error while running webhost application: " + app.error());
  app.value()->run();
}

void host_main() { run_host(); }

}  // namespace plix
