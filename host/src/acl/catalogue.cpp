/*
 * Builds the table of commands, permissions and permission sets that grants are expressed in, one
 * entry per namespace. A shared helper turns a command list into allow and deny permissions and
 * records the default set; the dialog, file system and opener builders then add permissions,
 * scopes or sets of their own. Entries refer to one another by name and nothing here checks those
 * names, so a renamed permission must be changed wherever it is listed. The result is built anew
 * and returned by value, with no state kept between calls.
 */
#include "acl/catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace plix::acl {
namespace {

using Names = std::initializer_list<const char*>;

// The braces pick the constructor that takes two iterators, since a pointer to const char* does
// not convert to a string. The result owns its text.
std::vector<std::string> to_strings(Names names) { return {names.begin(), names.end()}; }

// "read_text_file" -> "read-text-file": permissions name commands with hyphens.
std::string hyphenated(std::string_view command) {
  std::string out(command);
  // Replaces all underscores, not just the first, so the names match the hyphenated ones written
  // by hand in the default lists.
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

std::string upper(std::string_view word) {
  std::string out(word);
  // The cast keeps toupper from getting a negative value, for which its behaviour is undefined.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A later record with the same identifier replaces the earlier one. fs_namespace relies on this to
// widen two of the generated permissions, so its additions must come after with_commands.
void add_permission(CatalogueNamespace& ns, PermissionRecord record) {
  // The key is copied out first, because the record is moved from in the next statement.
  std::string key = record.identifier;
  ns.permissions.insert_or_assign(std::move(key), std::move(record));
}

// Members are names of permissions, resolved elsewhere. Sets live in a map of their own, apart
// from permissions, and adding one under an existing name replaces it.
void add_set(CatalogueNamespace& ns, std::string identifier, std::vector<std::string> members) {
  ns.sets.insert_or_assign(identifier, PermissionSetRecord{identifier, "", std::move(members)});
}

// Every command has an "allow-" and a "deny-" permission for itself alone.
CatalogueNamespace with_commands(Names commands, Names defaults) {
  CatalogueNamespace ns;
  ns.commands = to_strings(commands);
  for (const std::string& command : ns.commands) {
    // The fields are the identifier, the allowed commands, the denied commands and the scope.
    // "open_url" gives "allow-open-url", which allows open_url, and "deny-open-url", which denies
    // it; the command itself keeps its underscores.
    add_permission(ns, {"allow-" + hyphenated(command), {command}, {}, {}});
    add_permission(ns, {"deny-" + hyphenated(command), {}, {command}, {}});
  }
  // The defaults are permission names with hyphens, not command names. They are kept in a field of
  // their own and are not entered in ns.sets.
  ns.default_set = {"default", "", to_strings(defaults)};
  return ns;
}

CatalogueNamespace dialog_namespace() {
  CatalogueNamespace ns =
      with_commands({"message", "open", "save"}, {"allow-message", "allow-save", "allow-open"});
  // The dialog plug-in asks its questions through its message operation.
  for (const char* question : {"ask", "confirm"}) {
    // No commands named ask or confirm are added, just permissions that point at message. Allowing
    // "ask" therefore allows message as a whole, and denying it denies plain messages too. Three
    // commands give six permissions, and these two words add four more.
    add_permission(ns, {std::string("allow-") + question, {"message"}, {}, {}});
    add_permission(ns, {std::string("deny-") + question, {}, {"message"}, {}});
  }
  return ns;
}

// Each word becomes part of permission and set names in lower case and a path variable in upper
// case: "home" stands in "scope-home" and as "$HOME". Adding a word here adds three permissions
// and six sets.
constexpr std::string_view kFolderWords[] = {
    "appcache", "appconfig", "appdata", "applocaldata", "applog",   "audio",
    "cache",    "config",    "data",    "desktop",      "document", "download",
    "exe",      "font",      "home",    "localdata",    "log",      "picture",
    "public",   "resource",  "runtime", "temp",         "template", "video"};
// The five folders that the single word "app" covers together. Each of them also has its own word
// in the list above.
constexpr std::string_view kAppFolders[] = {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE",
                                            "$APPLOG"};

// "scope-W" is the folder and its direct entries, "-index" the folder alone and
// "-recursive" the folder with everything beneath it.
void add_folder_scopes(CatalogueNamespace& ns, const std::string& word,
                       const std::vector<std::string>& variables) {
  ScopeSet direct, index, recursive;
  for (const std::string& v : variables) {
    direct.allow.push_back(ScopeEntry::path(v));
    direct.allow.push_back(ScopeEntry::path(v + "/*"));
    index.allow.push_back(ScopeEntry::path(v));
    recursive.allow.push_back(ScopeEntry::path(v));
    recursive.allow.push_back(ScopeEntry::path(v + "/**"));
  }
  // The three permissions carry paths and no commands, so on their own they allow nothing to be
  // run.
  add_permission(ns, {"scope-" + word, {}, {}, direct});
  add_permission(ns, {"scope-" + word + "-index", {}, {}, index});
  add_permission(ns, {"scope-" + word + "-recursive", {}, {}, recursive});

  // Each set pairs a permission that names commands with one that names paths: "allow-home-read"
  // is "read-all" with "scope-home". The first members, "read-meta", "read-all" and "write-all",
  // come from the composites in fs_namespace.
  add_set(ns, "allow-" + word + "-meta", {"read-meta", "scope-" + word + "-index"});
  add_set(ns, "allow-" + word + "-meta-recursive", {"read-meta", "scope-" + word + "-recursive"});
  add_set(ns, "allow-" + word + "-read", {"read-all", "scope-" + word});
  add_set(ns, "allow-" + word + "-read-recursive", {"read-all", "scope-" + word + "-recursive"});
  add_set(ns, "allow-" + word + "-write", {"write-all", "scope-" + word});
  add_set(ns, "allow-" + word + "-write-recursive", {"write-all", "scope-" + word + "-recursive"});
}

CatalogueNamespace fs_namespace() {
  // The 27 commands give 54 permissions to begin with. The three defaults are not among them: two
  // are composites added below and "deny-default" is a set added last, so the default set may name
  // either kind.
  CatalogueNamespace ns = with_commands(
      {"copy_file",
       "create",
       "exists",
       "fstat",
       "ftruncate",
       "lstat",
       "mkdir",
       "open",
       "read",
       "read_dir",
       "read_file",
       "read_text_file",
       "read_text_file_lines",
       "read_text_file_lines_next",
       "remove",
       "rename",
       "seek",
       "size",
       "start_accessing_security_scoped_resource",
       "stat",
       "stop_accessing_security_scoped_resource",
       "truncate",
       "unwatch",
       "watch",
       "write",
       "write_file",
       "write_text_file"},
      {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"});
  // Reading lines needs the follow-up call; writing a file goes through open and write.
  add_permission(ns, {"allow-read-text-file-lines",
                      {"read_text_file_lines", "read_text_file_lines_next"},
                      {},
                      {}});
  // Takes the place of the generated record, which allowed write_file alone. Its counterpart
  // "deny-write-file" is left as generated and denies just that one command.
  add_permission(ns, {"allow-write-file", {"write_file", "open", "write"}, {}, {}});

  // Each row is an identifier and the list stored as its allowed commands. All strings in the list
  // are treated alike, so "scope-app-index" and "scope-app-recursive" become granted command names
  // too; the scope permissions that bear those names are not pulled in by this.
  const std::pair<const char*, std::vector<std::string>> composites[] = {
      {"create-app-specific-dirs", {"mkdir", "scope-app-index"}},
      {"read-app-specific-dirs-recursive",
       {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "exists", "scope-app-recursive"}},
      {"read-all",
       {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
        "unwatch"}},
      {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}},
      {"read-files",
       {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"}},
      {"read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}},
      {"write-all",
       {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
        "write_file", "write_text_file"}},
      {"write-files",
       {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
        "write_text_file"}},
  };
  for (const auto& [identifier, commands] : composites) {
    // The composites allow commands and hold no paths. Where they apply is decided by the scope
    // permission granted beside them, as the folder sets do.
    add_permission(ns, {identifier, commands, {}, {}});
  }
  // These names exist so that they can be referred to, but they allow, deny and scope nothing.
  for (const char* empty : {"scope", "deny-webview-data-linux", "deny-webview-data-windows"}) {
    add_permission(ns, {empty, {}, {}, {}});
  }

  // "download" becomes "DOWNLOAD" and then "$DOWNLOAD", the single variable for that word.
  for (std::string_view word : kFolderWords) {
    std::string variable = upper(word);
    variable.insert(0, 1, '$');
    add_folder_scopes(ns, std::string(word), {variable});
  }
  // One call with all five variables, so "scope-app", "scope-app-index" and "scope-app-recursive"
  // each cover all the application's folders at once.
  add_folder_scopes(ns, "app",
                    std::vector<std::string>(std::begin(kAppFolders), std::end(kAppFolders)));
  // Both members are among the empty records above, so the set can be named in the defaults
  // without denying a command.
  add_set(ns, "deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"});
  return ns;
}

CatalogueNamespace opener_namespace() {
  // open_path has its two permissions like the others but is not in the defaults, so it has to be
  // granted by name.
  CatalogueNamespace ns =
      with_commands({"open_path", "open_url", "reveal_item_in_dir"},
                    {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"});
  // The defaults split the grant in two: "allow-open-url" gives the command, and the permission
  // built here gives the address patterns it may be used with. The patterns keep the order of the
  // list, which the access test depends on.
  ScopeSet urls;
  for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
    urls.allow.push_back(ScopeEntry::url(pattern));
  }
  add_permission(ns, {"allow-default-urls", {}, {}, urls});
  return ns;
}

}  // namespace

// Indexing the catalogue with a new name creates that namespace, so the order of the statements
// below has no effect on the result.
Catalogue build_catalogue() {
  Catalogue catalogue;
  // "core" itself has no commands or permissions, just a default set that points at the default
  // sets of nine namespaces, all defined below. These members are written in full as
  // "namespace:default". A new core namespace takes part in the core default only when it is added
  // here as well.
  catalogue["core"].default_set = {
      "default",
      "",
      {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
       "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
       "core:tray:default"}};

  // Eight of the fifteen commands are in the defaults. Hiding or showing the application, its
  // theme, dock visibility, the window icon and the data stores need a grant by name.
  catalogue["core:app"] =
      with_commands({"app_hide", "app_show", "bundle_type", "default_window_icon",
                     "fetch_data_store_identifiers", "identifier", "name", "register_listener",
                     "remove_data_store", "remove_listener", "set_app_theme", "set_dock_visibility",
                     "supports_multiple_windows", "webhost_version", "version"},
                    {"allow-version", "allow-name", "allow-webhost-version", "allow-identifier",
                     "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                     "allow-supports-multiple-windows"});
  // All four event commands are allowed by default.
  catalogue["core:event"] =
      with_commands({"emit", "emit_to", "listen", "unlisten"},
                    {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"});
  catalogue["core:image"] = with_commands(
      {"from_bytes", "from_path", "new", "rgba", "size"},
      {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"});
  // All 22 menu commands are in the default list, though in another order. A command added to the
  // first list is not allowed by default until its "allow-" name joins the second.
  catalogue["core:menu"] = with_commands({"append",
                                          "create_default",
                                          "get",
                                          "insert",
                                          "is_checked",
                                          "is_enabled",
                                          "items",
                                          "new",
                                          "popup",
                                          "prepend",
                                          "remove",
                                          "remove_at",
                                          "set_accelerator",
                                          "set_as_app_menu",
                                          "set_as_help_menu_for_nsapp",
                                          "set_as_window_menu",
                                          "set_as_windows_menu_for_nsapp",
                                          "set_checked",
                                          "set_enabled",
                                          "set_icon",
                                          "set_text",
                                          "text"},
                                         {"allow-new",
                                          "allow-append",
                                          "allow-prepend",
                                          "allow-insert",
                                          "allow-remove",
                                          "allow-remove-at",
                                          "allow-items",
                                          "allow-get",
                                          "allow-popup",
                                          "allow-create-default",
                                          "allow-set-as-app-menu",
                                          "allow-set-as-window-menu",
                                          "allow-text",
                                          "allow-set-text",
                                          "allow-is-enabled",
                                          "allow-set-enabled",
                                          "allow-set-accelerator",
                                          "allow-set-as-windows-menu-for-nsapp",
                                          "allow-set-as-help-menu-for-nsapp",
                                          "allow-is-checked",
                                          "allow-set-checked",
                                          "allow-set-icon"});
  // Pages call these as "plugin:path|join", without "core:"; the access check adds that prefix
  // when it looks up the global scope. All eight are allowed by default.
  catalogue["core:path"] =
      with_commands({"basename", "dirname", "extname", "is_absolute", "join", "normalize",
                     "resolve", "resolve_directory"},
                    {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
                     "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"});
  catalogue["core:resources"] = with_commands({"close"}, {"allow-close"});
  // All twelve tray commands are in the defaults, those that change the tray as well as the
  // lookup.
  catalogue["core:tray"] =
      with_commands({"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                     "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                     "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
                    {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon",
                     "allow-set-menu", "allow-set-tooltip", "allow-set-title", "allow-set-visible",
                     "allow-set-temp-dir-path", "allow-set-icon-as-template",
                     "allow-set-icon-with-as-template", "allow-set-show-menu-on-left-click"});
  // Four of the 18 commands are in the defaults: three that report on web views, and the developer
  // tools toggle. Creating, closing, moving, printing or clearing data needs a grant by name.
  catalogue["core:webview"] = with_commands(
      {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
       "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
       "set_webview_background_color", "set_webview_focus", "set_webview_position",
       "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
       "webview_show", "webview_size"},
      {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
       "allow-internal-toggle-devtools"});
  // The defaults are the commands that report on windows and monitors, plus
  // internal_toggle_maximize, the one among them that changes a window. Closing, creating,
  // resizing, dragging and all the set_ commands stay outside, so a page gets them only through an
  // explicit grant; the access test expects "plugin:window|close" to be refused.
  catalogue["core:window"] =
      with_commands({"activity_name",
                     "available_monitors",
                     "center",
                     "close",
                     "create",
                     "current_monitor",
                     "cursor_position",
                     "destroy",
                     "get_all_windows",
                     "hide",
                     "inner_position",
                     "inner_size",
                     "internal_toggle_maximize",
                     "is_always_on_top",
                     "is_closable",
                     "is_decorated",
                     "is_enabled",
                     "is_focused",
                     "is_fullscreen",
                     "is_maximizable",
                     "is_maximized",
                     "is_minimizable",
                     "is_minimized",
                     "is_resizable",
                     "is_visible",
                     "maximize",
                     "minimize",
                     "monitor_from_point",
                     "outer_position",
                     "outer_size",
                     "primary_monitor",
                     "request_user_attention",
                     "scale_factor",
                     "scene_identifier",
                     "set_always_on_bottom",
                     "set_always_on_top",
                     "set_background_color",
                     "set_badge_count",
                     "set_badge_label",
                     "set_closable",
                     "set_content_protected",
                     "set_cursor_grab",
                     "set_cursor_icon",
                     "set_cursor_position",
                     "set_cursor_visible",
                     "set_decorations",
                     "set_effects",
                     "set_enabled",
                     "set_focus",
                     "set_focusable",
                     "set_fullscreen",
                     "set_icon",
                     "set_ignore_cursor_events",
                     "set_max_size",
                     "set_maximizable",
                     "set_min_size",
                     "set_minimizable",
                     "set_overlay_icon",
                     "set_position",
                     "set_progress_bar",
                     "set_resizable",
                     "set_shadow",
                     "set_simple_fullscreen",
                     "set_size",
                     "set_size_constraints",
                     "set_skip_taskbar",
                     "set_theme",
                     "set_title",
                     "set_title_bar_style",
                     "set_visible_on_all_workspaces",
                     "show",
                     "start_dragging",
                     "start_resize_dragging",
                     "theme",
                     "title",
                     "toggle_maximize",
                     "unmaximize",
                     "unminimize"},
                    {"allow-get-all-windows",    "allow-scale-factor",
                     "allow-inner-position",     "allow-outer-position",
                     "allow-inner-size",         "allow-outer-size",
                     "allow-is-fullscreen",      "allow-is-minimized",
                     "allow-is-maximized",       "allow-is-focused",
                     "allow-is-decorated",       "allow-is-resizable",
                     "allow-is-maximizable",     "allow-is-minimizable",
                     "allow-is-closable",        "allow-is-visible",
                     "allow-is-enabled",         "allow-title",
                     "allow-current-monitor",    "allow-primary-monitor",
                     "allow-monitor-from-point", "allow-available-monitors",
                     "allow-cursor-position",    "allow-theme",
                     "allow-is-always-on-top",   "allow-activity-name",
                     "allow-scene-identifier",   "allow-internal-toggle-maximize"});
  catalogue["dialog"] = dialog_namespace();
  catalogue["fs"] = fs_namespace();
  catalogue["opener"] = opener_namespace();
  // hostname is the one command here that the defaults leave out, and the access test expects it
  // to be refused.
  catalogue["os"] = with_commands(
      {"arch", "exe_extension", "family", "hostname", "locale", "os_type", "platform", "version"},
      {"allow-arch", "allow-exe-extension", "allow-family", "allow-locale", "allow-os-type",
       "allow-platform", "allow-version"});
  // The photo import's pixel work on the host (the program's own plug-in).
  catalogue["photo"] =
      with_commands({"open", "small", "crop"}, {"allow-open", "allow-small", "allow-crop"});
  // Just open is in the defaults. Running, feeding and killing processes have permissions too, but
  // nothing in this default set refers to them.
  catalogue["shell"] =
      with_commands({"execute", "kill", "open", "spawn", "stdin_write"}, {"allow-open"});
  // All four steps are allowed by default, the combined download_and_install included.
  catalogue["updater"] = with_commands(
      {"check", "download", "download_and_install", "install"},
      {"allow-check", "allow-download", "allow-install", "allow-download-and-install"});
  return catalogue;
}

}  // namespace plix::acl
