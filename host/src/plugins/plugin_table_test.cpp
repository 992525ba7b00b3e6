/*
 * Tests the route from access check to operation, with an authority built from the resolved grants
 * and a scope over a temporary folder tree. Most calls go through the fixture's helper and so
 * through check_and_call, which lets one table compare refusals by the check, refusals further on
 * and unsupported names by their exact error text. Other tests compare the function table with the
 * grants and widen the scope through dialog picks. The updater settings are parsed on their own,
 * without the fixture.
 */
#include "plugins/plugin_table.hpp"

#include <gtest/gtest.h>

#include "acl/testing.hpp"
#include "plugins/dialog_picks.hpp"
#include "plugins/updater_settings.hpp"

namespace plix::plugins {
namespace {

using nlohmann::json;

class PluginTableTest : public ::testing::Test {
 protected:
  // scope_ reads the grants held by authority_, and env_ refers to scope_, so the members must be
  // declared in this order.
  PluginTableTest()
      : authority_(acl::build_resolved_grants(), "plix://localhost"),
        scope_(authority_.grants().global_scopes.at("fs"), tree_.folders()),
        env_{scope_, tree_.folders(), {}} {
    // Replaces the opener with one that does nothing, so a permitted open starts no program on the
    // test machine.
    env_.launcher.open = [](const std::string&) { return Result<void>(); };
  }

  // The origin defaults to the one the authority was built with; a test passes another to act as a
  // foreign page.
  Result<json> call(const char* operation, const json& args,
                    const char* origin = "plix://localhost/") {
    return check_and_call(authority_, {"main", "", origin}, env_, operation, args);
  }

  acl::testing::TempTree tree_;
  acl::AccessAuthority authority_;
  acl::FsScope scope_;
  PluginEnv env_;
};

TEST_F(PluginTableTest, EveryCallIsCheckedBeforeAnyPluginCodeRuns) {
  const std::string file = tree_.at("home/Documents/a.txt");
  struct Case {
    const char* operation;
    json args;
    const char* origin;
    std::string error;  // empty: answered
  };
  // The first two rows differ only in origin, so the origin alone decides. shell|execute and
  // fs|rename aren't in the function table, so their "not allowed by ACL" must come from the
  // check: call_plugin would have answered "not supported" or "unknown command".
  const Case cases[] = {
      {"plugin:fs|write_text_file", {{"path", file}, {"data", "x"}}, "plix://localhost/", ""},
      {"plugin:fs|write_text_file",
       {{"path", file}, {"data", "x"}},
       "https://evil.example/",
       "Command plugin:fs|write_text_file not allowed by ACL"},
      {"plugin:shell|execute",
       {{"program", "fc-list"}},
       "plix://localhost/",
       "Command plugin:shell|execute not allowed by ACL"},
      {"plugin:fs|rename",
       {{"oldPath", file}},
       "plix://localhost/",
       "Command plugin:fs|rename not allowed by ACL"},
      {"plugin:fs|write_text_file",
       {{"path", tree_.at("outside/a.txt")}, {"data", "x"}},
       "plix://localhost/",
       "forbidden path: " + tree_.at("outside/a.txt")},
      {"plugin:opener|open_url",
       {{"url", "file:///etc/passwd"}},
       "plix://localhost/",
       "Not allowed to open url file:///etc/passwd"},
      // granted but not offered on this platform, or not an operation at all
      {"plugin:fs|open",
       {{"path", file}},
       "plix://localhost/",
       "plugin:fs|open is not supported on this platform"},
      {"plugin:window|title", json::object(), "plix://localhost/",
       "plugin:window|title is not supported on this platform"},
      {"plugin:updater|check", json::object(), "plix://localhost/",
       "plugin:updater|check is not supported on this platform"},
      {"plugin:fs|scope-app-index", json::object(), "plix://localhost/",
       "unknown command scope-app-index"},
  };
  for (const Case& c : cases) {
    auto result = call(c.operation, c.args, c.origin);
    if (c.error.empty()) {
      EXPECT_TRUE(result.ok()) << c.operation << ": " << result.error();
    } else {
      // Stops the test here if the call succeeded, because the next line reads an error that would
      // not exist.
      ASSERT_FALSE(result.ok()) << c.operation;
      EXPECT_EQ(result.error(), c.error);
    }
  }
}

TEST_F(PluginTableTest, EveryPortableOperationIsGrantedOrDeliberatelyNot) {
  for (const auto& [operation, function] : plugin_functions()) {
    const bool granted = authority_.grants().grants.contains(operation);
    // Works both ways: a new table row without a grant fails, and so does granting hostname, the
    // one operation expected to stay ungranted.
    EXPECT_EQ(granted, operation != "plugin:os|hostname") << operation;
  }
}

TEST_F(PluginTableTest, DialogPicksJoinTheScope) {
  const std::string file = tree_.at("outside/export.png");
  const std::string folder = tree_.at("outside/cards");
  tree_.write("outside/cards/front_1.png", "f");
  // Both paths lie under "outside", where the test above expects a write to be forbidden. The
  // picks change scope_, which env_ refers to, so the calls below see them at once.
  record_dialog_pick(scope_, json(file), PickKind::files);
  record_dialog_pick(scope_, json::array({folder}), PickKind::folders);
  record_dialog_pick(scope_, json(nullptr), PickKind::files);  // cancelled

  EXPECT_TRUE(call("plugin:fs|write_file", {{"path", file}, {"data", "QUI="}}).ok());
  // The one entry is front_1.png, written above; the listing shows that picking a folder allows
  // reading the folder itself.
  EXPECT_EQ(call("plugin:fs|read_dir", {{"path", folder}}).value().size(), 1u);
  EXPECT_TRUE(call("plugin:fs|read_file", {{"path", folder + "/front_1.png"}}).ok());
  // The folder pick is expected to cover direct children such as front_1.png, but not a path one
  // level deeper.
  EXPECT_FALSE(call("plugin:fs|write_file", {{"path", folder + "/sub/x.png"}, {"data", ""}}).ok());
}

TEST(UpdaterSettingsTest, ReadsTheConfigurationsEntry) {
  auto settings = UpdaterSettings::from_json(
      {{"endpoints", {"https://updates.example/updates/latest.json"}}, {"pubkey", "UldU"}});
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings.value().endpoints,
            std::vector<std::string>{"https://updates.example/updates/latest.json"});
  EXPECT_EQ(settings.value().pubkey, "UldU");
  // Differs from the accepted settings only in http instead of https, so the scheme is the reason
  // for the refusal.
  EXPECT_FALSE(
      UpdaterSettings::from_json(
          {{"endpoints", {"http://updates.example/updates/latest.json"}}, {"pubkey", "UldU"}})
          .ok());
  // An empty endpoint list is refused even with a key present, and so is an object with neither
  // entry.
  EXPECT_FALSE(UpdaterSettings::from_json({{"endpoints", json::array()}, {"pubkey", "UldU"}}).ok());
  EXPECT_FALSE(UpdaterSettings::from_json(json::object()).ok());
}

}  // namespace
}  // namespace plix::plugins
