/*
 * Maps operation names to the functions that carry them out and runs them. A call through
 * check_and_call first asks the authority, then passes the scopes it returned to call_plugin,
 * which finds the function and invokes it. A name absent from the table is compared with the
 * catalogue to choose between two error texts. Both the table and the catalogue names are built on
 * first use and then only read, so later calls share them.
 */
#include "plugins/plugin_table.hpp"

#include <exception>
#include <set>

#include "acl/catalogue.hpp"
#include "plugins/fs_plugin.hpp"
#include "plugins/opener_plugin.hpp"
#include "plugins/os_plugin.hpp"
#include "plugins/path_plugin.hpp"

namespace plix::plugins {
namespace {

using nlohmann::json;

// Every command the catalogue knows, as operation names.
const std::set<std::string, std::less<>>& catalogue_operations() {
  // A function-local static is initialised once, even when several threads arrive together. The
  // transparent std::less<> lets callers look names up by string_view without building a string.
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> out;
    for (const auto& [ns, space] : acl::build_catalogue()) {
      std::string_view plain = ns;
      // Removes the five characters of "core:", so a namespace "core:window" with the command
      // "title" is listed as "plugin:window|title".
      if (plain.starts_with("core:")) plain.remove_prefix(5);
      for (const std::string& command : space.commands) {
        out.insert("plugin:" + std::string(plain) + "|" + command);
      }
    }
    return out;
  }();
  return names;
}

}  // namespace

// Adding a row makes an operation callable but doesn't grant it: check_and_call still asks the
// authority first.
const std::map<std::string, PluginFunction, std::less<>>& plugin_functions() {
  static const std::map<std::string, PluginFunction, std::less<>> table = {
      {"plugin:fs|exists", fs_ops::exists},
      {"plugin:fs|mkdir", fs_ops::mkdir},
      {"plugin:fs|read_dir", fs_ops::read_dir},
      {"plugin:fs|read_file", fs_ops::read_file},
      {"plugin:fs|read_text_file", fs_ops::read_text_file},
      {"plugin:fs|read_text_file_lines", fs_ops::read_text_file_lines},
      {"plugin:fs|write_file", fs_ops::write_file},
      {"plugin:fs|write_text_file", fs_ops::write_text_file},
      {"plugin:fs|remove", fs_ops::remove},
      {"plugin:path|resolve_directory", path_ops::resolve_directory},
      {"plugin:path|join", path_ops::join},
      {"plugin:path|normalize", path_ops::normalize},
      {"plugin:path|resolve", path_ops::resolve},
      {"plugin:path|dirname", path_ops::dirname},
      {"plugin:path|extname", path_ops::extname},
      {"plugin:path|basename", path_ops::basename},
      {"plugin:path|is_absolute", path_ops::is_absolute},
      {"plugin:os|platform", os_ops::platform},
      {"plugin:os|arch", os_ops::arch},
      {"plugin:os|family", os_ops::family},
      {"plugin:os|os_type", os_ops::os_type},
      {"plugin:os|version", os_ops::version},
      {"plugin:os|hostname", os_ops::hostname},
      {"plugin:os|locale", os_ops::locale},
      {"plugin:os|exe_extension", os_ops::exe_extension},
      {"plugin:opener|open_url", opener_ops::open_url},
      {"plugin:opener|open_path", opener_ops::open_path},
      {"plugin:opener|reveal_item_in_dir", opener_ops::reveal_item_in_dir},
      {"plugin:shell|open", opener_ops::shell_open},
  };
  return table;
}

Result<json> call_plugin(const PluginEnv& env, const acl::GrantedScopes& scopes,
                         std::string_view operation, const json& args) {
  const auto& table = plugin_functions();
  auto found = table.find(operation);
  if (found == table.end()) {
    // Reached only when no function is registered. A catalogue name is a real command without an
    // implementation here; other names are reported as unknown.
    if (catalogue_operations().contains(operation)) {
      return Result<json>::failure(std::string(operation) + " is not supported on this platform");
    }
    // Only the part after the bar is shown: "plugin:fs|scope-app-index" gives "unknown command
    // scope-app-index". A name without a bar is shown whole.
    auto bar = operation.find('|');
    return Result<json>::failure("unknown command " + std::string(bar == std::string_view::npos
                                                                      ? operation
                                                                      : operation.substr(bar + 1)));
  }
  // Turns exceptions derived from std::exception, including those nlohmann::json throws on a wrong
  // type, into an ordinary failure that names the operation.
  try {
    return found->second(env, scopes, args);
  } catch (const std::exception& e) {
    return Result<json>::failure(std::string(operation) + " failed: " + e.what());
  }
}

Result<json> check_and_call(const acl::AccessAuthority& authority, const acl::CallSite& site,
                            const PluginEnv& env, std::string_view operation, const json& args) {
  // The check must come before the lookup: a refused caller gets the authority's error and doesn't
  // learn whether the operation exists in the table.
  auto scopes = authority.check(operation, site);
  if (!scopes) return Result<json>::failure(scopes.error());
  return call_plugin(env, scopes.value(), operation, args);
}

}  // namespace plix::plugins
