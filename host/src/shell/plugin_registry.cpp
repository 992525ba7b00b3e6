/*
 * Holds the plug-ins in one owning vector that lookups scan by name, and supplies a call check
 * that turns down whatever call it is given.
 */
#include "shell/plugin_registry.hpp"

#include <algorithm>

namespace plix::shell {

std::optional<std::string> refuse_all_plugin_calls(const PluginCall& call) {
  return "Command " + std::string(call.op) + " not allowed by ACL";
}

void PluginRegistry::add(std::unique_ptr<Plugin> plugin) {
  // Replacing destroys the earlier plug-in, so a pointer find() gave for it ends here; the new one
  // takes the last place, not the old one's.
  std::erase_if(plugins_, [&](const auto& known) { return known->name() == plugin->name(); });
  plugins_.push_back(std::move(plugin));
}

Plugin* PluginRegistry::find(std::string_view name) const {
  for (const auto& plugin : plugins_) {
    if (plugin->name() == name) return plugin.get();
  }
  return nullptr;
}

std::vector<std::string> PluginRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& plugin : plugins_) out.emplace_back(plugin->name());
  return out;
}

std::vector<std::string> PluginRegistry::init_scripts() const {
  std::vector<std::string> out;
  for (const auto& plugin : plugins_) {
    if (auto script = plugin->init_script(); !script.empty()) out.push_back(std::move(script));
  }
  return out;
}

}  // namespace plix::shell
