/*
 * Checks the context that build_app_context assembles, then the two parsers on their own. Each
 * context test builds a fresh context through built_context and compares it with literal values,
 * so changing a constant in the configuration means changing the expectation here as well. The
 * version is also compared with the user interface's package file, which ties the two releases
 * together.
 */
#include "config/app_config.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

namespace plix::config {
namespace {

AppContext built_context() {
  // Static, so the entry outlives the context returned from here. The single entry is what the
  // size check on ctx.files counts later.
  static const shell::EmbeddedEntry kNone[] = {{"/x", "", 0, 0}};
  return build_app_context(shell::EmbeddedFiles(kNone));
}

TEST(AppConfiguration, HasExactlyTheWindowMain) {
  AppContext ctx = built_context();
  ASSERT_EQ(ctx.config.windows.size(), 1u);
  const WindowSettings& main = ctx.config.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_TRUE(main.create);
  EXPECT_EQ(main.title, "PLIX CARDWRIGHT");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 800);
  EXPECT_EQ(main.url, "index.html");
  // Dropped files must reach the page's drop zones, and storage must persist.
  EXPECT_FALSE(main.file_drop_enabled);
  EXPECT_FALSE(main.incognito);
  EXPECT_FALSE(main.use_https_scheme);
  EXPECT_TRUE(main.resizable);
  EXPECT_FALSE(main.center);
}

TEST(AppConfiguration, IdentityAndPackageRecordAgree) {
  AppContext ctx = built_context();
  EXPECT_EQ(ctx.config.identity.product_name, "PLIX CARDWRIGHT");
  EXPECT_EQ(ctx.package.name, "PLIX CARDWRIGHT");
  EXPECT_EQ(ctx.config.identity.version, "1.0.6");
  // The outer parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(ctx.package.version, (SemVer{1, 0, 6}));
  EXPECT_EQ(ctx.config.identity.identifier, "com.velka.plix-id-webhost");
  EXPECT_EQ(ctx.package.authors, "you");
  EXPECT_EQ(ctx.package.description, "A Webhost App");
  EXPECT_EQ(ctx.package.package_name, "plix-id-webhost");
}

TEST(AppConfiguration, VersionEqualsTheUserInterfaces) {
  // The path is a macro that has to be defined when this test is compiled; the assertion prints it
  // if the file does not open.
  std::ifstream in(PLIX_UI_PACKAGE_JSON);
  ASSERT_TRUE(in) << PLIX_UI_PACKAGE_JSON;
  auto package = nlohmann::json::parse(in);
  EXPECT_EQ(built_context().config.identity.version, package.at("version").get<std::string>());
}

TEST(AppConfiguration, SettingsOfTheSelfUpdatePluginOnly) {
  AppContext ctx = built_context();
  ASSERT_EQ(ctx.config.plugins.size(), 1u);
  const auto& updater = ctx.config.plugins.at("updater");
  ASSERT_EQ(updater.at("endpoints").size(), 1u);
  // operator[] on a const JSON object requires the key to exist, and index 0 requires an element.
  // The assertion above establishes both before this line runs.
  std::string endpoint = updater["endpoints"][0];
  EXPECT_TRUE(endpoint.starts_with("https://"));
  EXPECT_TRUE(endpoint.ends_with("/updates/latest.json"));
  std::string key = updater.at("pubkey");
  // Length and alphabet are checked because a key that was cut short, or that picked up a space or
  // line break when pasted, would still compile.
  EXPECT_EQ(key.size(), 152u);
  EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) {
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
  }));
}

TEST(AppConfiguration, NoContentSecurityPolicyOfItsOwn) {
  AppContext ctx = built_context();
  EXPECT_FALSE(ctx.config.security.csp);
  EXPECT_FALSE(ctx.config.security.dev_csp);
  EXPECT_FALSE(ctx.config.security.freeze_prototype);
  EXPECT_EQ(ctx.config.build.dev_url.port, 1420);
  EXPECT_EQ(ctx.config.build.frontend_dist, "../dist");
  EXPECT_EQ(ctx.config.bundle.icons.back(), "icons/icon.ico");
}

TEST(AppConfiguration, TakesTheFilesOverAndReferencesTheIcon) {
  AppContext ctx = built_context();
  ASSERT_TRUE(ctx.files);
  EXPECT_EQ(ctx.files->size(), 1u);
  EXPECT_EQ(ctx.default_window_icon, &kDefaultWindowIcon);
  // 32 * 32 pixels of 4 bytes each make 4096.
  EXPECT_EQ(kDefaultWindowIcon.size(), 4096u);
  // Corners transparent, middle opaque: a drawn mark, not an empty square.
  EXPECT_EQ(kDefaultWindowIcon[3], 0);
  // Row 16, column 16: (16 * 32 + 16) * 4 + 3 = 2115, the alpha byte of that pixel. Index 3 above
  // is the alpha byte of the top left pixel.
  EXPECT_EQ(kDefaultWindowIcon[(16 * 32 + 16) * 4 + 3], 255);
}

TEST(ParseSemver, AcceptsOnlyPlainVersions) {
  const std::pair<const char*, std::optional<SemVer>> cases[] = {
      {"1.0.6", SemVer{1, 0, 6}},   {"10.20.30", SemVer{10, 20, 30}}, {"1.0", std::nullopt},
      {"1.0.6-beta", std::nullopt}, {"01.0.6", std::nullopt},         {"1.0.6.0", std::nullopt},
      {"", std::nullopt},           {"a.b.c", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_semver(text), expected) << text;
}

TEST(ParseServerAddress, NeedsSchemeHostAndValidPort) {
  auto dev = parse_server_address("http://localhost:1420");
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->host, "localhost");
  EXPECT_EQ(dev->port, 1420);
  // Each text fails a different check, in this order: no "://", an empty host, a port above 65535,
  // a scheme other than http or https, and a port that is not a number.
  for (const char* bad :
       {"localhost:1420", "http://:1420", "http://host:70000", "ftp://host:21", "http://host:x"}) {
    EXPECT_FALSE(parse_server_address(bad)) << bad;
  }
}

}  // namespace
}  // namespace plix::config
