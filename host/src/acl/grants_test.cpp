/*
 * Checks the grant tables at three levels: the catalogue itself, the tables resolved from the
 * application's own capability, and small capabilities made up for single rules. The expected
 * values are written out by hand, so a change to the catalogue or to `app_capability` shows up
 * here as a difference and has to be entered on purpose. The numbers hang together: the namespaces
 * add up to the catalogue's totals, and the operations of "core" are part of the application's
 * full count. The later tests go through `resolve_entries`, which resolves a list of entries for
 * window "main" against the real catalogue.
 */
#include "acl/grants.hpp"

#include <gtest/gtest.h>

#include <set>

namespace plix::acl {
namespace {

// Counts the named sets only. The default set is held apart in `default_set`, so a namespace with
// no other set counts 0.
size_t count_sets(const CatalogueNamespace& ns) { return ns.sets.size(); }

// In most rows the permissions are twice the commands, as with "core:app" and its 15 commands and
// 30 permissions. The exceptions are "dialog", "fs" and "opener", which hold more than that.
TEST(CatalogueTest, NamespacesHoldTheirCommandsPermissionsAndSets) {
  struct Row {
    const char* ns;
    size_t commands, permissions, sets;
  };
  const Row rows[] = {
      {"core", 0, 0, 0},           {"core:app", 15, 30, 0},  {"core:event", 4, 8, 0},
      {"core:image", 5, 10, 0},    {"core:menu", 22, 44, 0}, {"core:path", 8, 16, 0},
      {"core:resources", 1, 2, 0}, {"core:tray", 12, 24, 0}, {"core:webview", 18, 36, 0},
      {"core:window", 78, 156, 0}, {"dialog", 3, 10, 0},     {"fs", 27, 140, 151},
      {"opener", 3, 7, 0},         {"os", 8, 16, 0},         {"photo", 3, 6, 0},
      {"shell", 5, 10, 0},         {"updater", 4, 8, 0},
  };
  const Catalogue catalogue = build_catalogue();
  // Equal size together with the lookup of each distinct row below means the catalogue holds no
  // namespace that is not listed here.
  ASSERT_EQ(catalogue.size(), std::size(rows));
  size_t permissions = 0, sets = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ns);
    // Has to stop the test on failure, since `at` on the next line throws for a missing key.
    ASSERT_TRUE(catalogue.contains(row.ns));
    const CatalogueNamespace& ns = catalogue.at(row.ns);
    EXPECT_EQ(ns.commands.size(), row.commands);
    EXPECT_EQ(ns.permissions.size(), row.permissions);
    EXPECT_EQ(count_sets(ns), row.sets);
    EXPECT_EQ(ns.default_set.identifier, "default");
    permissions += ns.permissions.size();
    sets += count_sets(ns);
  }
  EXPECT_EQ(permissions, 523u);
  EXPECT_EQ(sets, 151u);
}

TEST(CatalogueTest, FolderScopesAndSetsFollowTheFolderWord) {
  // Taken by value: `at` returns a reference into the temporary catalogue, which is gone at the
  // end of this statement.
  const CatalogueNamespace fs = build_catalogue().at("fs");
  EXPECT_EQ(fs.permissions.at("scope-document-recursive").scope.allow,
            (std::vector{ScopeEntry::path("$DOCUMENT"), ScopeEntry::path("$DOCUMENT/**")}));
  EXPECT_EQ(fs.permissions.at("scope-temp").scope.allow,
            (std::vector{ScopeEntry::path("$TEMP"), ScopeEntry::path("$TEMP/*")}));
  // The "app" scopes cover several folders at once. The recursive one has twice the entries of the
  // index one, 10 against 5, which fits the pattern above of naming a folder and then what is
  // under it.
  EXPECT_EQ(fs.permissions.at("scope-app-index").scope.allow.size(), 5u);
  EXPECT_EQ(fs.permissions.at("scope-app-recursive").scope.allow.size(), 10u);
  EXPECT_EQ(fs.permissions.at("scope-app").scope.allow[1], ScopeEntry::path("$APPCONFIG/*"));
  // A set for a folder pairs a set of commands with the scope of that folder, so its members are
  // one of each kind.
  EXPECT_EQ(fs.sets.at("allow-temp-write-recursive").members,
            (std::vector<std::string>{"write-all", "scope-temp-recursive"}));
  EXPECT_EQ(fs.sets.at("deny-default").members,
            (std::vector<std::string>{"deny-webview-data-linux", "deny-webview-data-windows"}));
}

// The operations the application's capability grants, by namespace.
const std::map<std::string, std::vector<std::string>> kGranted = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", "webhost_version", "version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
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
      "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
      "set_title", "set_tooltip", "set_visible"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
      "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
      "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
      "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
      "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
      "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
      "scale_factor",       "scene_identifier",   "theme",           "title"}},
    {"dialog", {"message", "open", "save"}},
    {"fs",
     {"exists", "mkdir", "open", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "remove", "write", "write_file", "write_text_file",
      "scope-app-index", "scope-app-recursive"}},
    {"opener", {"open_path", "open_url", "reveal_item_in_dir"}},
    {"os", {"arch", "exe_extension", "family", "locale", "os_type", "platform", "version"}},
    {"photo", {"crop", "open", "small"}},
    {"shell", {"open"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
};

TEST(ResolvedGrantsTest, GrantTableHoldsExactlyTheListedOperations) {
  const ResolvedGrants resolved = build_resolved_grants();
  std::set<std::string> expected;
  for (const auto& [ns, commands] : kGranted) {
    for (const std::string& command : commands) expected.insert("plugin:" + ns + "|" + command);
  }
  // Guards the hand-written list itself: a name lost or entered twice changes the count. The
  // namespaces from "app" to "window" give 92 and the rest 35, together 127.
  ASSERT_EQ(expected.size(), 127u);
  std::set<std::string> actual;
  for (const auto& [operation, entries] : resolved.grants) actual.insert(operation);
  // Comparing whole sets catches both a missing operation and one granted without being listed.
  EXPECT_EQ(actual, expected);
  EXPECT_TRUE(resolved.denies.empty());
}

TEST(ResolvedGrantsTest, EveryEntryIsForWindowMainAndTheApplicationsContent) {
  // The loop binds to a member of the temporary result, which keeps the whole result alive until
  // the loop ends.
  for (const auto& [operation, entries] : build_resolved_grants().grants) {
    for (const GrantEntry& entry : entries) {
      EXPECT_EQ(entry.windows, std::vector<std::string>{"main"}) << operation;
      // `app_capability` sets no web-view patterns, so the entries carry none.
      EXPECT_TRUE(entry.webviews.empty()) << operation;
      EXPECT_EQ(entry.origin, Origin::app_content) << operation;
    }
  }
}

TEST(ResolvedGrantsTest, OperationsGrantedTwiceHoldTwoEntriesWithTheirScopeNumbers) {
  using Scopes = std::vector<std::optional<std::uint64_t>>;
  // The numbers stand in the order the capability reaches each operation. "reveal_item_in_dir"
  // comes first through the "opener" default, without a scope, and then through its own entry,
  // whose extra scope is number 1.
  const std::map<std::string, Scopes> twice = {
      {"plugin:fs|exists", {std::nullopt, std::nullopt}},
      {"plugin:fs|mkdir", {std::nullopt, std::nullopt}},
      {"plugin:fs|read_dir", {std::nullopt, std::nullopt}},
      {"plugin:fs|read_file", {std::nullopt, std::nullopt}},
      {"plugin:fs|read_text_file", {std::nullopt, std::nullopt}},
      {"plugin:opener|open_url", {std::nullopt, std::nullopt}},
      {"plugin:opener|reveal_item_in_dir", {std::nullopt, 1}},
      {"plugin:updater|check", {std::nullopt, std::nullopt}},
      {"plugin:updater|download_and_install", {std::nullopt, std::nullopt}},
  };
  for (const auto& [operation, entries] : build_resolved_grants().grants) {
    Scopes numbers;
    for (const GrantEntry& entry : entries) numbers.push_back(entry.command_scope);
    auto found = twice.find(operation);
    // An operation not in the table must have exactly one entry and no scope number. "open_path"
    // is the one exception: a single entry, with scope 2.
    Scopes expected = found != twice.end() ? found->second : Scopes{std::nullopt};
    if (operation == "plugin:opener|open_path") expected = {2};
    EXPECT_EQ(numbers, expected) << operation;
  }
}

TEST(ResolvedGrantsTest, CommandAndGlobalScopes) {
  const ResolvedGrants resolved = build_resolved_grants();
  const ScopeSet any_path{{ScopeEntry::path("/**")}, {}};
  // Both scopes have the same content but stay under separate numbers; equal scopes are not
  // merged.
  EXPECT_EQ(resolved.command_scopes,
            (std::map<std::uint64_t, ScopeSet>{{1, any_path}, {2, any_path}}));
  // Listed in the order `app_capability` adds the three folder scopes: documents, temporary files,
  // application data.
  const ScopeSet fs{
      {ScopeEntry::path("$DOCUMENT"), ScopeEntry::path("$DOCUMENT/**"), ScopeEntry::path("$TEMP"),
       ScopeEntry::path("$TEMP/**"), ScopeEntry::path("$APPDATA"), ScopeEntry::path("$APPDATA/**")},
      {}};
  const ScopeSet opener{{ScopeEntry::url("mailto:*"), ScopeEntry::url("tel:*"),
                         ScopeEntry::url("http://*"), ScopeEntry::url("https://*")},
                        {}};
  // Comparing the whole map also shows that namespaces without scope entries, such as "dialog",
  // have no key at all.
  EXPECT_EQ(resolved.global_scopes,
            (std::map<std::string, ScopeSet>{{"fs", fs}, {"opener", opener}}));
}

// Resolves entries that are expected to succeed. The check is EXPECT and not ASSERT because ASSERT
// can't be used in a function that returns a value; after a failure the caller goes on with empty
// tables.
ResolvedGrants resolve_entries(std::vector<CapabilityEntry> entries) {
  Capability c{{"main"}, {}, Origin::app_content, std::move(entries)};
  auto resolved = resolve_capability(build_catalogue(), c);
  EXPECT_TRUE(resolved.ok()) << resolved.error();
  return resolved.ok() ? resolved.value() : ResolvedGrants{};
}

// The table is a sorted map, so the names come out in ascending order, and the expected lists must
// be written in that order too.
std::vector<std::string> operations(const GrantTable& table) {
  std::vector<std::string> out;
  for (const auto& [operation, entries] : table) out.push_back(operation);
  return out;
}

// The count is the sum of the nine built-in namespaces: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28 = 92.
// One entry apiece means that their defaults don't overlap.
TEST(ResolveCapabilityTest, CoreDefaultIsTheNinetyTwoBuiltInOperationsOnceEach) {
  const ResolvedGrants r = resolve_entries({{"core", "default", {}}});
  EXPECT_EQ(r.grants.size(), 92u);
  for (const auto& [operation, entries] : r.grants) EXPECT_EQ(entries.size(), 1u) << operation;
  EXPECT_TRUE(r.global_scopes.empty());
}

TEST(ResolveCapabilityTest, SinglePermissionsResolveAsTheCatalogueSays) {
  struct Case {
    const char* ns;
    const char* id;
    std::vector<std::string> grants, denies;
    std::map<std::string, ScopeSet> globals;
  };
  // Allow and deny need not mirror each other: "allow-write-file" also grants "open" and "write",
  // while "deny-write-file" denies "write_file" alone. The rows without any operation are pure
  // scopes, which end up in the global scope of their namespace.
  const Case cases[] = {
      {"fs",
       "allow-write-file",
       {"plugin:fs|open", "plugin:fs|write", "plugin:fs|write_file"},
       {},
       {}},
      {"fs", "deny-write-file", {}, {"plugin:fs|write_file"}, {}},
      {"fs",
       "allow-read-text-file-lines",
       {"plugin:fs|read_text_file_lines", "plugin:fs|read_text_file_lines_next"},
       {},
       {}},
      {"dialog", "allow-confirm", {"plugin:dialog|message"}, {}, {}},
      {"opener",
       "allow-default-urls",
       {},
       {},
       {{"opener",
         {{ScopeEntry::url("mailto:*"), ScopeEntry::url("tel:*"), ScopeEntry::url("http://*"),
           ScopeEntry::url("https://*")},
          {}}}}},
      {"fs",
       "scope-temp-recursive",
       {},
       {},
       {{"fs", {{ScopeEntry::path("$TEMP"), ScopeEntry::path("$TEMP/**")}, {}}}}},
      {"fs",
       "default",
       {"plugin:fs|exists", "plugin:fs|mkdir", "plugin:fs|read_dir", "plugin:fs|read_file",
        "plugin:fs|read_text_file", "plugin:fs|read_text_file_lines",
        "plugin:fs|read_text_file_lines_next", "plugin:fs|scope-app-index",
        "plugin:fs|scope-app-recursive"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ns) + ":" + c.id);
    const ResolvedGrants r = resolve_entries({{c.ns, c.id, {}}});
    EXPECT_EQ(operations(r.grants), c.grants);
    EXPECT_EQ(operations(r.denies), c.denies);
    EXPECT_EQ(r.global_scopes, c.globals);
    // A numbered scope needs both a command and scope entries. The entries here add no extra
    // scope, and the permissions they reach have one or the other but not both.
    EXPECT_TRUE(r.command_scopes.empty());
  }
}

// The first and third entries carry the same extra scope and get numbers 1 and 2. The one between
// them has no scope, so it takes no number and leaves no gap.
TEST(ResolveCapabilityTest, ExtraScopeOnACommandPermissionMakesANewNumberedScope) {
  const ScopeSet extra{{ScopeEntry::path("$HOME/**")}, {}};
  const ResolvedGrants r = resolve_entries(
      {{"fs", "allow-remove", extra}, {"fs", "allow-exists", {}}, {"fs", "allow-mkdir", extra}});
  EXPECT_EQ(r.command_scopes, (std::map<std::uint64_t, ScopeSet>{{1, extra}, {2, extra}}));
  EXPECT_EQ(r.grants.at("plugin:fs|remove")[0].command_scope, 1u);
  EXPECT_EQ(r.grants.at("plugin:fs|exists")[0].command_scope, std::nullopt);
  EXPECT_EQ(r.grants.at("plugin:fs|mkdir")[0].command_scope, 2u);
}

TEST(ResolveCapabilityTest, UnknownIdentifiersFail) {
  for (CapabilityEntry entry :
       {CapabilityEntry{"fs", "allow-everything", {}}, CapabilityEntry{"nosuch", "default", {}}}) {
    // Calls `resolve_capability` directly, since `resolve_entries` would report the expected
    // failure as a test failure. The two entries take different ways out: a known namespace
    // without that permission, and a namespace that does not exist.
    Capability c{{"main"}, {}, Origin::app_content, {entry}};
    EXPECT_FALSE(resolve_capability(build_catalogue(), c).ok()) << entry.identifier;
  }
}

}  // namespace
}  // namespace plix::acl
