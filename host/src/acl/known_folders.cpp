/*
 * Finds the folders that scope variables such as "$DOCUMENT" and directory names such as "AppData"
 * stand for. `from_environment` fills in the paths in one go: from the shell on Windows, elsewhere
 * from HOME, the XDG variables and the user's user-dirs.dirs file. The lookups then read those
 * stored paths, with `by_directory` translating its name and passing it on to `by_variable`. A
 * path left empty means there is no such folder, and the lookups report it just like an unknown
 * name.
 */
#include "acl/known_folders.hpp"

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#endif

#include <cstdlib>
#include <fstream>
#include <map>

#include "path_text.hpp"
#include "platform/platform.hpp"

namespace plix::acl {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// An unset variable and an empty one count the same. The value is copied, because the memory
// `getenv` returns may change when the environment does.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// Unset, empty and relative values all give the fallback: with XDG_DATA_HOME set to "data", the
// result is still the folder under home.
fs::path absolute_env_or(const char* name, const fs::path& fallback) {
  auto value = env(name);
  // XDG says relative values are invalid and must be ignored.
  if (value && fs::path(*value).is_absolute()) return *value;
  return fallback;
}

// The user-dirs.dirs file: lines such as XDG_DOCUMENTS_DIR="$HOME/Dokumente".
std::map<std::string, fs::path> read_user_dirs(const fs::path& config, const fs::path& home) {
  std::map<std::string, fs::path> dirs;
  // A missing file needs no check of its own: the first read fails, the map stays empty and the
  // callers use their default names.
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    // The length is checked first because a lone quote would pass as both the opening and the
    // closing one. Anything after the closing quote, even a space, makes the line be skipped.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    fs::path path;
    if (value.starts_with("$HOME")) {
      // Drops the five characters of "$HOME" and keeps the rest with its slash: with home
      // "/home/ann", "$HOME/Dokumente" becomes "/home/ann/Dokumente". Other variables are not
      // expanded; such lines are skipped below.
      path = home.string() + value.substr(5);
    } else if (value.starts_with("/")) {
      path = value;
    } else {
      continue;
    }
    // A later line for the same key replaces an earlier one. Normalising works on the text alone,
    // so the folder need not exist.
    dirs[key] = path.lexically_normal();
  }
  return dirs;
}
#else
// The folder the shell keeps for `id` (the user may have moved it), by its UTF-16 name; empty
// where it has none. Paths on Windows take no meaning from HOME or the XDG variables.
fs::path shell_folder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  fs::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &wide)) && wide) folder = fs::path(std::wstring(wide));
  // Runs after success and failure alike, as the shell's call requires; freeing null does nothing.
  // The name has been copied into `folder` by then.
  CoTaskMemFree(wide);
  return folder;
}
#endif

}  // namespace

#ifdef _WIN32
KnownFolders KnownFolders::from_environment(std::string_view app_identifier) {
  KnownFolders f;
  f.home = shell_folder(FOLDERID_Profile);
  f.document = shell_folder(FOLDERID_Documents);
  f.desktop = shell_folder(FOLDERID_Desktop);
  f.download = shell_folder(FOLDERID_Downloads);
  f.picture = shell_folder(FOLDERID_Pictures);
  f.audio = shell_folder(FOLDERID_Music);
  f.video = shell_folder(FOLDERID_Videos);
  f.public_share = shell_folder(FOLDERID_Public);
  f.templates = shell_folder(FOLDERID_Templates);
  // If the platform gives no folder, `temp` stays empty and "$TEMP" has no meaning.
  if (auto temp = platform::app_temp_folder()) f.temp = native_path(temp.value());
  // Roaming application data for what follows the user, the local one for caches and logs.
  const fs::path roaming = shell_folder(FOLDERID_RoamingAppData);
  const fs::path local = shell_folder(FOLDERID_LocalAppData);
  f.data = roaming;
  f.config = roaming;
  f.cache = local;
  const fs::path id = native_path(app_identifier);
  // Joining the identifier to an empty path would give a relative path made of the identifier
  // alone, so without a base folder the application's folders stay empty too. The same holds for
  // the local folder below.
  if (!roaming.empty()) {
    f.app_data = roaming / id;
    f.app_config = roaming / id;
  }
  if (!local.empty()) {
    f.app_local_data = local / id;
    f.app_cache = local / id;
    f.app_log = local / id / "logs";
  }
  return f;
}
#else
KnownFolders KnownFolders::from_environment(std::string_view app_identifier) {
  KnownFolders f;
  // Must come first, since the fallbacks below are built on home. Without a usable HOME they start
  // from the root.
  f.home = absolute_env_or("HOME", "/");
  f.data = absolute_env_or("XDG_DATA_HOME", f.home / ".local/share");
  f.config = absolute_env_or("XDG_CONFIG_HOME", f.home / ".config");
  f.cache = absolute_env_or("XDG_CACHE_HOME", f.home / ".cache");
  // The application's own temporary folder, never the shared one: another user could plant
  // links there. Without one, "$TEMP" names nothing.
  if (auto temp = platform::app_temp_folder()) f.temp = temp.value();

  // Needs `config` and `home` already set: the first says where the file lies, the second replaces
  // "$HOME" in it.
  const auto user_dirs = read_user_dirs(f.config, f.home);
  // The user's own setting wins, otherwise an English name under home: without a line for
  // XDG_MUSIC_DIR, `audio` is the "Music" folder there.
  auto user_dir = [&](const char* key, const char* fallback) {
    auto found = user_dirs.find(key);
    return found != user_dirs.end() ? found->second : f.home / fallback;
  };
  f.document = user_dir("XDG_DOCUMENTS_DIR", "Documents");
  f.desktop = user_dir("XDG_DESKTOP_DIR", "Desktop");
  f.download = user_dir("XDG_DOWNLOAD_DIR", "Downloads");
  f.picture = user_dir("XDG_PICTURES_DIR", "Pictures");
  f.audio = user_dir("XDG_MUSIC_DIR", "Music");
  f.video = user_dir("XDG_VIDEOS_DIR", "Videos");
  f.public_share = user_dir("XDG_PUBLICSHARE_DIR", "Public");
  f.templates = user_dir("XDG_TEMPLATES_DIR", "Templates");

  const std::string id(app_identifier);
  // Here the application's data and local data are the same folder, unlike on Windows, where one
  // is roaming and the other local. The logs go in a subfolder of it.
  f.app_data = f.data / id;
  f.app_local_data = f.data / id;
  f.app_config = f.config / id;
  f.app_cache = f.cache / id;
  f.app_log = f.data / id / "logs";
  return f;
}
#endif

// Expects the name without its dollar sign and in capitals, as the comparison is exact. The result
// is a copy, so it does not depend on this object staying alive.
std::optional<fs::path> KnownFolders::by_variable(std::string_view variable) const {
  const std::pair<std::string_view, const fs::path*> table[] = {{"HOME", &home},
                                                                {"DOCUMENT", &document},
                                                                {"DESKTOP", &desktop},
                                                                {"DOWNLOAD", &download},
                                                                {"PICTURE", &picture},
                                                                {"AUDIO", &audio},
                                                                {"VIDEO", &video},
                                                                {"PUBLIC", &public_share},
                                                                {"TEMPLATE", &templates},
                                                                {"TEMP", &temp},
                                                                {"DATA", &data},
                                                                {"LOCALDATA", &data},
                                                                {"CONFIG", &config},
                                                                {"CACHE", &cache},
                                                                {"APPDATA", &app_data},
                                                                {"APPLOCALDATA", &app_local_data},
                                                                {"APPCONFIG", &app_config},
                                                                {"APPCACHE", &app_cache},
                                                                {"APPLOG", &app_log}};
  for (const auto& [name, path] : table) {
    if (name == variable) {
      if (path->empty()) return std::nullopt;
      return *path;
    }
  }
  return std::nullopt;
}

std::optional<fs::path> KnownFolders::by_directory(std::string_view directory) const {
  // These names are spelled differently from the scope variables but lead to the same paths:
  // "AppLog" becomes "APPLOG" and then `app_log`. A new folder needs a row in both tables, because
  // a name whose variable is missing from the other one finds nothing.
  const std::pair<std::string_view, std::string_view> names[] = {
      {"Home", "HOME"},           {"Document", "DOCUMENT"},
      {"Desktop", "DESKTOP"},     {"Download", "DOWNLOAD"},
      {"Picture", "PICTURE"},     {"Audio", "AUDIO"},
      {"Video", "VIDEO"},         {"Public", "PUBLIC"},
      {"Template", "TEMPLATE"},   {"Temp", "TEMP"},
      {"Data", "DATA"},           {"LocalData", "LOCALDATA"},
      {"Config", "CONFIG"},       {"Cache", "CACHE"},
      {"AppData", "APPDATA"},     {"AppLocalData", "APPLOCALDATA"},
      {"AppConfig", "APPCONFIG"}, {"AppCache", "APPCACHE"},
      {"AppLog", "APPLOG"}};
  for (const auto& [name, variable] : names) {
    if (name == directory) return by_variable(variable);
  }
  return std::nullopt;
}

}  // namespace plix::acl
