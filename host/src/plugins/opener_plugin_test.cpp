#include "plugins/opener_plugin.hpp"

#include <gtest/gtest.h>

#include "acl/authority.hpp"
#include "acl/testing.hpp"

namespace plix::plugins {
namespace {

using nlohmann::json;

class OpenerPluginTest : public ::testing::Test {
 protected:
  OpenerPluginTest()
      : authority_(acl::build_resolved_grants(), "plix://localhost"),
        scope_(authority_.grants().global_scopes.at("fs"), tree_.folders()),
        env_{scope_, tree_.folders(), {}} {
    env_.launcher.open = [this](const std::string& target) {
      opened_.push_back(target);
      return Result<void>();
    };
  }

  // The scopes the access check hands the operation, as in a real call from the page.
  acl::GrantedScopes scopes(const char* operation) {
    auto granted = authority_.check(operation, {"main", "", "plix://localhost/index.html"});
    EXPECT_TRUE(granted.ok());
    return granted.ok() ? granted.value() : acl::GrantedScopes{};
  }

  acl::testing::TempTree tree_;
  acl::AccessAuthority authority_;
  acl::FsScope scope_;
  PluginEnv env_;
  std::vector<std::string> opened_;
};

TEST_F(OpenerPluginTest, OpenUrlTakesMailtoTelHttpAndHttpsOnly) {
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

TEST_F(OpenerPluginTest, OpenPathTakesAnyAbsolutePath) {
  tree_.write("tmp/sheet.png", "x");
  const acl::GrantedScopes granted = scopes("plugin:opener|open_path");
  ASSERT_TRUE(opener_ops::open_path(env_, granted, {{"path", tree_.at("tmp/sheet.png")}}).ok());
  ASSERT_TRUE(opener_ops::open_path(env_, granted, {{"path", tree_.at("outside")}}).ok());
  EXPECT_EQ(opened_, (std::vector<std::string>{tree_.at("tmp/sheet.png"), tree_.at("outside")}));

  for (const std::string& path :
       {std::string("relative/x"), std::string("/a\0b", 4), std::string("")}) {
    auto refused = opener_ops::open_path(env_, granted, {{"path", path}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Not allowed to open path " + path);
  }
  // without a command scope (as a call of open_url's scopes would have) nothing is allowed
  auto unscoped = opener_ops::open_path(env_, scopes("plugin:opener|open_url"),
                                        {{"path", tree_.at("tmp/sheet.png")}});
  EXPECT_FALSE(unscoped.ok());
  EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(OpenerPluginTest, RevealShowsTheItemOrOpensItsFolder) {
  tree_.write("home/Documents/card.png", "x");
  const std::string card = tree_.at("home/Documents/card.png");
  const acl::GrantedScopes granted = scopes("plugin:opener|reveal_item_in_dir");
  ASSERT_TRUE(opener_ops::reveal_item_in_dir(env_, granted, {{"path", card}}).ok());
  EXPECT_EQ(opened_, std::vector<std::string>{tree_.at("home/Documents")});

  std::vector<std::string> revealed;
  env_.launcher.reveal = [&](const std::string& path) {
    revealed.push_back(path);
    return Result<void>();
  };
  ASSERT_TRUE(opener_ops::reveal_item_in_dir(env_, granted, {{"path", card}}).ok());
  EXPECT_EQ(revealed, std::vector<std::string>{card});
}

TEST_F(OpenerPluginTest, LauncherFailureIsTheAnswer) {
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
