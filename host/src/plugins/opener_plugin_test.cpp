/*
 * Checks which addresses and paths the opener operations pass on to the system's handler and which
 * they refuse. A fixture builds real grants over a temporary folder tree and swaps the launcher
 * for one that only records its targets. A test takes the scopes of one command, calls the
 * operation with JSON arguments, then compares the answer and the recorded targets. The shell
 * plug-in's open gets empty scopes instead, since it ignores them and goes by its built-in rule.
 */
#include "plugins/opener_plugin.hpp"

#include <gtest/gtest.h>

#include "acl/authority.hpp"
#include "acl/testing.hpp"

namespace plix::plugins {
namespace {

using nlohmann::json;

// Member order matters: scope_ is built from authority_ and tree_, and env_ from scope_ and tree_,
// so those must be declared, and thus constructed, first.
class OpenerPluginTest : public ::testing::Test {
 protected:
  OpenerPluginTest()
      : authority_(acl::build_resolved_grants(), "plix://localhost"),
        scope_(authority_.grants().global_scopes.at("fs"), tree_.folders()),
        env_{scope_, tree_.folders(), {}} {
    // Records the target and reports success, so nothing opens on the machine running the tests.
    // The launcher's runs and reveal stay unset: by default would_run skips the system's type
    // check and reveal falls back to opening the folder.
    env_.launcher.open = [this](const std::string& target) {
      opened_.push_back(target);
      return Result<void>();
    };
  }

  // The scopes the access check hands the operation, as in a real call from the page.
  acl::GrantedScopes scopes(const char* operation) {
    auto granted = authority_.check(operation, {"main", "", "plix://localhost/index.html"});
    EXPECT_TRUE(granted.ok());
    // EXPECT_TRUE does not stop the test, so a refused check gives empty scopes here instead of
    // reading a value that is not there.
    return granted.ok() ? granted.value() : acl::GrantedScopes{};
  }

  acl::testing::TempTree tree_;
  acl::AccessAuthority authority_;
  acl::FsScope scope_;
  PluginEnv env_;
  std::vector<std::string> opened_;
};

TEST_F(OpenerPluginTest, OpenUrlTakesMailtoTelHttpAndHttpsOnly) {
  // The refused half includes near misses: an uppercase scheme and a leading space must not match,
  // though the rest of the address would.
  const std::pair<const char*, bool> cases[] = {
      {"https://plix.example/manual?x=1#y", true},
      {"http://localhost:8080/", true},
      {"mailto:desk@plix.example", true},
      {"tel:+911234567890", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://plix.example/", false},
      {"HTTPS://plix.example/", false},
      {"/home/user/Documents", false},
      {"", false},
      {" https://plix.example", false},
  };
  const acl::GrantedScopes granted = scopes("plugin:opener|open_url");
  for (const auto& [url, allowed] : cases) {
    // opened_ outlives one round of the loop; without clearing it, an earlier target would show up
    // in the next case.
    opened_.clear();
    auto result = opener_ops::open_url(env_, granted, {{"url", url}});
    EXPECT_EQ(result.ok(), allowed) << url;
    if (allowed) {
      EXPECT_EQ(opened_, std::vector<std::string>{url});
    } else {
      EXPECT_EQ(result.error(), std::string("Not allowed to open url ") + url);
      EXPECT_TRUE(opened_.empty()) << url;
    }
  }
}

TEST_F(OpenerPluginTest, OpenPathStaysInTheScopeAndNeverRunsAFile) {
  tree_.write("tmp/sheet.png", "x");
  tree_.write("home/Documents/run.sh", "echo");
  tree_.write("home/Documents/PLIX.desktop", "[Desktop Entry]");
  tree_.write("home/Documents/Setup.EXE", "x");
  // No telling extension or first bytes, so only the execute bit added below can get this file
  // refused.
  tree_.write("home/Documents/tool", "plain text");
  std::filesystem::permissions(tree_.root() / "home/Documents/tool",
                               std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  tree_.write("home/Documents/script", "#!/bin/sh\nid\n");
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the E of ELF would become part of the escape.
  tree_.write("home/Documents/program", "\x7f" "ELF\x02\x01");
  tree_.write("outside/photo.png", "x");
  const acl::GrantedScopes granted = scopes("plugin:opener|open_path");
  struct Case {
    std::string path;
    // The exact text the launcher must receive, or nullopt for a refusal. A folder is expected
    // with a trailing slash.
    std::optional<std::string> opened;
  } cases[] = {
      {tree_.at("tmp/sheet.png"), tree_.at("tmp/sheet.png")},
      {tree_.at("home/Documents"), tree_.at("home/Documents") + "/"},
      {tree_.at("outside/photo.png"), std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"/usr/bin/id", std::nullopt},
      {tree_.at("home/Documents/run.sh"), std::nullopt},
      {tree_.at("home/Documents/PLIX.desktop"), std::nullopt},
      {tree_.at("home/Documents/Setup.EXE"), std::nullopt},
      {tree_.at("home/Documents/tool"), std::nullopt},
      {tree_.at("home/Documents/script"), std::nullopt},
      {tree_.at("home/Documents/program"), std::nullopt},
      {"relative/x", std::nullopt},
      {std::string("/a\0b", 4), std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    opened_.clear();
    auto result = opener_ops::open_path(env_, granted, {{"path", c.path}});
    EXPECT_EQ(result.ok(), c.opened.has_value()) << c.path;
    if (c.opened) {
      EXPECT_EQ(opened_, std::vector<std::string>{*c.opened});
    } else {
      // The message repeats the path as the caller wrote it, not its resolved form.
      EXPECT_EQ(result.error(), "Not allowed to open path " + c.path);
      EXPECT_TRUE(opened_.empty()) << c.path;
    }
  }
  // without a command scope (as a call of open_url's scopes would have) nothing is allowed
  auto unscoped = opener_ops::open_path(env_, scopes("plugin:opener|open_url"),
                                        {{"path", tree_.at("tmp/sheet.png")}});
  // The same file opened in the loop above, so the command scope alone makes the difference.
  EXPECT_FALSE(unscoped.ok());
}

TEST_F(OpenerPluginTest, OpenPathRefusesAFileTheSystemWouldRunWhateverItsName) {
  // A desktop entry without the name of one: the system's type says what it is.
  tree_.write("home/Documents/launcher", "[Desktop Entry]\nExec=id\n");
  tree_.write("home/Documents/card.png", "x");
  // The file called launcher has no extension, no execute bit and harmless first bytes, so it
  // passes the earlier checks of would_run and only this answer refuses it.
  env_.launcher.runs = [](const std::string& path) { return path.ends_with("/launcher"); };
  const acl::GrantedScopes granted = scopes("plugin:opener|open_path");
  auto entry = opener_ops::open_path(env_, granted, {{"path", tree_.at("home/Documents/launcher")}});
  ASSERT_FALSE(entry.ok());
  EXPECT_EQ(entry.error(), "Not allowed to open path " + tree_.at("home/Documents/launcher"));
  EXPECT_TRUE(opened_.empty());
  // The counterpart: where runs answers false, the file still opens.
  EXPECT_TRUE(opener_ops::open_path(env_, granted, {{"path", tree_.at("home/Documents/card.png")}}).ok());
}

TEST_F(OpenerPluginTest, ShellOpenRefusesAnAddressHoldingNul) {
  // 21 characters of address, the NUL and 18 more make 40. Without the explicit length the string
  // would end at the NUL, leaving an address the rule accepts, and the test would check nothing.
  const std::string cut("https://plix.example/\0file:///etc/passwd", 40);
  auto result = opener_ops::shell_open(env_, {}, {{"path", cut}});
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(OpenerPluginTest, OpenUrlRefusesAnAddressHoldingNul) {
  const std::string cut("https://plix.example/\0file:///etc/passwd", 40);
  // Uses the command's real scopes, so url patterns are present; the NUL is refused before they
  // are consulted.
  auto result = opener_ops::open_url(env_, scopes("plugin:opener|open_url"), {{"url", cut}});
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(OpenerPluginTest, RevealShowsTheItemOrOpensItsFolder) {
  tree_.write("home/Documents/card.png", "x");
  tree_.write("outside/card.png", "x");
  const std::string card = tree_.at("home/Documents/card.png");
  const acl::GrantedScopes granted = scopes("plugin:opener|reveal_item_in_dir");
  // With no reveal handler set, the operation launches the parent folder instead of the file.
  ASSERT_TRUE(opener_ops::reveal_item_in_dir(env_, granted, {{"path", card}}).ok());
  // With a trailing separator: a file swapped in for the folder does not open.
  EXPECT_EQ(opened_, std::vector<std::string>{tree_.at("home/Documents") + "/"});

  std::vector<std::string> revealed;
  // Once set, this handler takes precedence and receives the item itself, not its folder.
  env_.launcher.reveal = [&](const std::string& path) {
    revealed.push_back(path);
    return Result<void>();
  };
  ASSERT_TRUE(opener_ops::reveal_item_in_dir(env_, granted, {{"path", card}}).ok());
  EXPECT_EQ(revealed, std::vector<std::string>{card});
  auto outside = opener_ops::reveal_item_in_dir(env_, granted, {{"path", tree_.at("outside/card.png")}});
  EXPECT_FALSE(outside.ok());
  // Still one entry: the path is refused before the handler is reached.
  EXPECT_EQ(revealed.size(), 1u);
}

TEST_F(OpenerPluginTest, LauncherFailureIsTheAnswer) {
  // Replaces the fixture's recording launcher; the address is allowed, so the error can only come
  // from here and must reach the caller unchanged.
  env_.launcher.open = [](const std::string&) { return Result<void>::failure("xdg-open failed"); };
  auto result =
      opener_ops::open_url(env_, scopes("plugin:opener|open_url"), {{"url", "https://a.b"}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "xdg-open failed");
}

TEST_F(OpenerPluginTest, ShellOpenKeepsToItsBuiltInAddressRule) {
  const std::pair<const char*, bool> cases[] = {
      {"https://plix.example/download", true},
      {"http://a.b", true},
      {"mailto:desk@plix.example", true},
      {"tel:12345", true},
      {"https://x", false},  // the rule wants a word character and at least one more after it
      {"https://", false},
      {"https://-evil", false},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"xterm -e sh", false},
      {"javascript:https://a", false},
      {"", false},
  };
  for (const auto& [address, allowed] : cases) {
    opened_.clear();
    auto result = opener_ops::shell_open(env_, {}, {{"path", address}});
    EXPECT_EQ(result.ok(), allowed) << address;
    EXPECT_EQ(opened_.size(), allowed ? 1u : 0u) << address;
    if (!allowed) {
      EXPECT_EQ(result.error(), std::string("Not allowed to open url ") + address);
    }
  }
}

}  // namespace
}  // namespace plix::plugins
