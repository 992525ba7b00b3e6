#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plix::acl {

// The application's identity towards the shell; its data folders are named after it.
inline constexpr std::string_view kAppIdentifier = "com.velka.plix-id-webhost";

// The known folders that scope patterns ("$DOCUMENT/**") and the path plug-in's
// resolve_directory stand for. Resolved once at start-up; tests fill it with temp folders.
struct KnownFolders {
  std::filesystem::path home;
  std::filesystem::path document;
  std::filesystem::path desktop;
  std::filesystem::path download;
  std::filesystem::path picture;
  std::filesystem::path audio;
  std::filesystem::path video;
  std::filesystem::path public_share;
  std::filesystem::path templates;
  std::filesystem::path temp;
  std::filesystem::path data;      // XDG data home
  std::filesystem::path config;    // XDG config home
  std::filesystem::path cache;     // XDG cache home
  std::filesystem::path app_data;  // data home + identifier
  std::filesystem::path app_local_data;
  std::filesystem::path app_config;
  std::filesystem::path app_cache;
  std::filesystem::path app_log;

  // From the environment and the user's XDG folder settings, as this user's session sees them.
  static KnownFolders from_environment(std::string_view app_identifier = kAppIdentifier);

  // A scope variable without "$" ("DOCUMENT", "APPDATA"); nothing for an unknown or unset one.
  std::optional<std::filesystem::path> by_variable(std::string_view variable) const;
  // A directory name of the path plug-in ("Document", "AppData", "Temp").
  std::optional<std::filesystem::path> by_directory(std::string_view directory) const;
};

}  // namespace plix::acl
