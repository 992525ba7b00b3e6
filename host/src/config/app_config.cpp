/*
 * Builds the application's context out of the constants below, and holds the two text parsers this
 * needs. build_app_context fills the configuration part by part, sends the development address and
 * the version through the parsers, and throws std::invalid_argument when either yields no value.
 * Both parsers rely on parse_number for their integers and report bad input as an empty optional
 * instead of throwing.
 */
#include "config/app_config.hpp"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace plix::config {
namespace {

constexpr std::string_view kProductName = "PLIX CARDWRIGHT";
// Must stay three plain numbers without leading zeros, or build_app_context throws. A test also
// compares it with the version in the user interface's package file.
constexpr std::string_view kVersion = "1.0.6";
constexpr std::string_view kIdentifier = "com.velka.plix-id-webhost";
constexpr std::string_view kDevServer = "http://localhost:1420";
constexpr std::string_view kFrontendDist = "../dist";
constexpr std::string_view kUpdateEndpoint = "https://updates.plix-cardwright.example/updates/latest.json";
constexpr std::string_view kInstallerDownloadHost = "download.plix-cardwright.example";
// The public key the self-update plug-in checks update signatures against (not a secret).
constexpr std::string_view kUpdatePubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IDdFM0E5MUMwNUQyQjY0RjgKUldUNFpDdGR3SkU2"
    "ZmhvMm8xWHY4cUptM3lRbkQwY0w5dEI2dUhrUHpXNGVBMXNWZ1I3aVk1TngK";

std::optional<int> parse_number(std::string_view text) {
  int value = 0;
  // from_chars reports success even when it stops early, so end is compared with the end of the
  // text: "6-beta" would otherwise pass as 6. A minus sign is accepted and "-1" gives -1, which is
  // why both callers check the range themselves. A number too large for int comes back as an
  // error.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

}  // namespace

std::optional<ServerAddress> parse_server_address(std::string_view text) {
  auto scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  ServerAddress address{std::string(text.substr(0, scheme_end)), {}, 0};
  if (address.scheme != "http" && address.scheme != "https") return {};
  std::string_view rest = text.substr(scheme_end + 3);
  // Drops any path: "localhost:1420/app" becomes "localhost:1420". Without a slash, find gives
  // npos and substr keeps everything; the host below relies on the same rule when there is no
  // colon.
  rest = rest.substr(0, rest.find('/'));
  auto colon = rest.rfind(':');
  address.host = std::string(rest.substr(0, colon));
  if (address.host.empty()) return {};
  if (colon == std::string_view::npos) {
    address.port = address.scheme == "https" ? 443 : 80;
    return address;
  }
  auto port = parse_number(rest.substr(colon + 1));
  if (!port || *port <= 0 || *port > 65535) return {};
  address.port = *port;
  return address;
}

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer version;
  int* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    auto dot = i < 2 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return {};
    auto part = text.substr(0, dot);
    // Leading zeros are not allowed in a semantic version.
    if (part.size() > 1 && part[0] == '0') return {};
    auto number = parse_number(part);
    if (!number || *number < 0) return {};
    *parts[i] = *number;
    text = i < 2 ? text.substr(dot + 1) : std::string_view();
  }
  return version;
}

AppContext build_app_context(shell::EmbeddedFiles files) {
  AppConfiguration config;
  config.identity = {std::string(kProductName), std::string(kVersion), std::string(kIdentifier)};

  WindowSettings main;
  main.title = std::string(kProductName);
  main.url = "index.html";
  main.width = 1280;
  main.height = 800;
  main.file_drop_enabled = false;
  config.windows.push_back(std::move(main));

  auto dev_url = parse_server_address(kDevServer);
  if (!dev_url) throw std::invalid_argument("development server address does not parse");
  config.build = {*dev_url, std::filesystem::path(kFrontendDist)};
  config.bundle = {{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                    "icons/icon.icns", "icons/icon.ico"},
                   "license.rtf"};

  config.plugins = {
      {"updater",
       {{"endpoints", {std::string(kUpdateEndpoint)}},
        {"pubkey", std::string(kUpdatePubkey)},
        // The page's default installer address is served from here.
        {"downloadHosts", {std::string(kInstallerDownloadHost)}}}}};

  // On the heap the files keep their address when the context that owns them is moved.
  auto files_on_heap = std::make_unique<shell::EmbeddedFiles>(std::move(files));

  auto version = parse_semver(std::string(kVersion));
  if (!version) throw std::invalid_argument("version does not parse");
  PackageRecord package{std::string(kProductName), *version, "you", "A Webhost App",
                        "plix-id-webhost"};

  return AppContext{std::move(config), std::move(package), &kDefaultWindowIcon,
                    std::move(files_on_heap)};
}

}  // namespace plix::config
