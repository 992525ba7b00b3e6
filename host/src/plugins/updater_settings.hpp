#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "result.hpp"

namespace plix::plugins {

// The self-update plug-in's settings, its entry "updater" of the configuration's plug-in
// settings. Kept as data only: neither the host nor the page calls the plug-in; updates run
// through the page's version check and the host's installer command.
struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;
  // Further hosts the installer may be downloaded from besides the endpoints' own
  // ("downloadHosts", optional).
  std::vector<std::string> download_hosts;

  static Result<UpdaterSettings> from_json(const nlohmann::json& settings);
};

}  // namespace plix::plugins
