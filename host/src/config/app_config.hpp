#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/embedded_files.hpp"

namespace plix::config {

// The settings of one window; what is not listed keeps the shell's default.
struct WindowSettings {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";  // an application file, served from the embedded files
  std::string title;
  int width = 800;
  int height = 600;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool fullscreen = false;
  bool maximized = false;
  bool center = false;
  bool always_on_top = false;
  // Off: files dragged onto the window reach the page as ordinary drop events.
  bool file_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  // Off: the web view keeps its storage, and with it the page's local storage, between runs.
  bool incognito = false;
  bool use_https_scheme = false;
  bool autofill = true;
};

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

// The only policy in force is the one the start page declares itself.
struct SecuritySettings {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
};

struct ServerAddress {
  std::string scheme;
  std::string host;
  int port = 0;
};

struct BuildSettings {
  ServerAddress dev_url;
  std::filesystem::path frontend_dist;
};

struct BundleSettings {
  std::vector<std::string> icons;
  std::string license_file;
};

struct AppConfiguration {
  Identity identity;
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  BuildSettings build;
  BundleSettings bundle;
  nlohmann::json plugins;  // settings keyed by plug-in name
};

struct SemVer {
  int major = 0;
  int minor = 0;
  int patch = 0;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

struct PackageRecord {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

inline constexpr int kWindowIconSize = 32;
using WindowIcon = std::array<std::uint8_t, kWindowIconSize * kWindowIconSize * 4>;
// 32 by 32 pixels, rows from the top, RGBA with 8 bits a channel.
extern const WindowIcon kDefaultWindowIcon;

// Everything the application is built from; assembled once, read-only afterwards.
struct AppContext {
  AppConfiguration config;
  PackageRecord package;
  const WindowIcon* default_window_icon = nullptr;
  std::unique_ptr<shell::EmbeddedFiles> files;
};

// Assembles the context from constants fixed at build time. Throws only when one of its
// parsed constants is unusable, which the start-up code reports as a failed creation.
AppContext build_app_context(shell::EmbeddedFiles files);

// "http://localhost:1420" → scheme, host, port; no value when the text is not such an address.
std::optional<ServerAddress> parse_server_address(std::string_view text);
// "1.0.6" → 1, 0, 6; no value for anything else (pre-release and build parts included).
std::optional<SemVer> parse_semver(std::string_view text);

}  // namespace plix::config
