#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/plugin.hpp"

namespace plix::shell {

// The registered plug-ins in registration order, one per name.
class PluginRegistry {
 public:
  // A plug-in of a name already registered replaces the earlier one.
  void add(std::unique_ptr<Plugin> plugin);
  Plugin* find(std::string_view name) const;
  std::vector<std::string> names() const;
  // The plug-ins' page scripts, in registration order.
  std::vector<std::string> init_scripts() const;

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace plix::shell
