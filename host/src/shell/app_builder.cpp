/*
 * Stores what the window backend later builds from; each setter takes over its argument and
 * returns the builder for chaining. A repeated call replaces the earlier setting, while plug-ins
 * collect in the registry.
 */
#include "shell/app.hpp"
#include "shell/bridge.hpp"

namespace plix::shell {

// The handler and the transfer table stay empty until they are set.
AppBuilder::AppBuilder()
    : access_(refuse_all_plugin_calls), scope_(std::make_shared<RefuseAllScope>()) {}

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.add(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::access_check(AccessCheck check) {
  access_ = std::move(check);
  return *this;
}

AppBuilder& AppBuilder::path_scope(std::shared_ptr<const PathScope> scope) {
  scope_ = std::move(scope);
  return *this;
}

AppBuilder& AppBuilder::transfers(std::shared_ptr<TransferTable> table) {
  transfers_ = std::move(table);
  return *this;
}

std::vector<std::string> AppBuilder::plugin_names() const { return plugins_.names(); }

}  // namespace plix::shell
