/*
 * Answers the page's questions about the operating system on Linux. Some answers are constants;
 * the others are read afresh on each call from uname, the os-release files, the host name or the
 * locale variables. No state is kept between calls, and the environment, scopes and arguments are
 * ignored.
 */
#include "plugins/os_plugin.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace plix::plugins::os_ops {
namespace {

utsname system_name() {
  // Zeroed first, so the fields read as empty text if uname fails.
  utsname name{};
  ::uname(&name);
  return name;
}

// VERSION_ID of /etc/os-release ("12"), without its quotes.
std::optional<std::string> os_release_version() {
  // The second file is a fallback: one that cannot be opened yields no lines, and the loop moves
  // on.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.starts_with("VERSION_ID=")) continue;
      // 11 is the length of "VERSION_ID=".
      std::string value = line.substr(11);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
      }
      if (!value.empty()) return value;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> bcp47_from_posix_locale(std::string_view value) {
  // Cut before the comparison, so "C.UTF-8" becomes "C" and yields nothing too.
  value = value.substr(0, value.find_first_of(".@"));
  if (value.empty() || value == "C" || value == "POSIX") return std::nullopt;
  std::string out(value);
  for (char& c : out) {
    if (c == '_') c = '-';
  }
  return out;
}

Result<json> platform(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  return json("linux");
}

Result<json> arch(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  return json(std::string(system_name().machine));
}

Result<json> family(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  return json("unix");
}

Result<json> os_type(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  return json("linux");
}

Result<json> version(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  // Without a VERSION_ID the kernel release stands in.
  if (auto v = os_release_version()) return json(*v);
  return json(std::string(system_name().release));
}

Result<json> hostname(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  char name[256] = {};
  // Passing one byte less keeps the last zero in place, so a truncated name still ends.
  if (::gethostname(name, sizeof name - 1) != 0) return Result<json>::failure("hostname unknown");
  return json(std::string(name));
}

Result<json> locale(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    // The first non-empty variable decides, even without a usable tag: LC_ALL=C gives null
    // although LANG may be de_DE.UTF-8.
    if (auto tag = bcp47_from_posix_locale(value)) return json(*tag);
    return json(nullptr);
  }
  return json(nullptr);
}

Result<json> exe_extension(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  return json("");
}

}  // namespace plix::plugins::os_ops
