/*
 * Checks the JSON settings key by key and copies them into an UpdaterSettings, stopping at the
 * first broken rule, so a half-filled result never leaves the function. Keys it does not look up
 * are ignored.
 */
#include "plugins/updater_settings.hpp"

namespace plix::plugins {

Result<UpdaterSettings> UpdaterSettings::from_json(const nlohmann::json& settings) {
  using R = Result<UpdaterSettings>;
  if (!settings.is_object()) return R::failure("updater settings: expected an object");
  UpdaterSettings out;
  auto endpoints = settings.find("endpoints");
  if (endpoints == settings.end() || !endpoints->is_array() || endpoints->empty()) {
    return R::failure("updater settings: `endpoints` must be a non-empty array");
  }
  for (const auto& endpoint : *endpoints) {
    // Updates are only ever fetched over HTTPS.
    if (!endpoint.is_string() || !endpoint.get<std::string>().starts_with("https://")) {
      return R::failure("updater settings: every endpoint must be an https address");
    }
    out.endpoints.push_back(endpoint.get<std::string>());
  }
  auto pubkey = settings.find("pubkey");
  if (pubkey == settings.end() || !pubkey->is_string() || pubkey->get<std::string>().empty()) {
    return R::failure("updater settings: `pubkey` must be a non-empty string");
  }
  out.pubkey = pubkey->get<std::string>();
  // A missing key or an empty array leaves the list empty, but an explicit null is present and not
  // an array, so it is refused.
  if (auto hosts = settings.find("downloadHosts"); hosts != settings.end()) {
    if (!hosts->is_array()) return R::failure("updater settings: `downloadHosts` must be an array");
    for (const auto& host : *hosts) {
      if (!host.is_string() || host.get<std::string>().empty()) {
        return R::failure("updater settings: every download host must be a host name");
      }
      out.download_hosts.push_back(host.get<std::string>());
    }
  }
  return out;
}

}  // namespace plix::plugins
