/*
 * Exercises the access decision against the real grant tables and the origin parser on its own.
 * Three of the tests build an authority from freshly resolved grants, so they also notice changes
 * in those tables. They cover who is allowed, which scopes come back, and that a denial beats a
 * grant; the last one pins what counts as an origin.
 */
#include "acl/authority.hpp"

#include <gtest/gtest.h>

namespace plix::acl {
namespace {

constexpr const char* kAppOrigin = "plix://localhost";

TEST(AccessCheckTest, DecidesByOperationWindowAndOrigin) {
  const AccessAuthority authority(build_resolved_grants(), kAppOrigin);
  // One call and its expected outcome. The web view label is left empty for all rows, so they
  // differ in operation, window and origin.
  struct Case {
    const char* operation;
    const char* window;
    const char* origin;
    const char* refusal;  // nullptr: allowed
  };
  // The origin rows show that whole origins are compared: a longer host that begins with the right
  // name, an added port and another scheme are all refused, while upper case in scheme and host
  // makes no difference.
  const Case cases[] = {
      {"plugin:fs|read_dir", "main", "plix://localhost/index.html", nullptr},
      {"plugin:fs|remove", "main", "plix://localhost", nullptr},
      {"plugin:shell|open", "main", "plix://localhost/", nullptr},
      {"plugin:path|resolve_directory", "main", "PLIX://LocalHost/index.html", nullptr},
      // granted names that no operation bears still pass the check
      {"plugin:fs|scope-app-index", "main", "plix://localhost/", nullptr},
      {"plugin:shell|execute", "main", "plix://localhost/",
       "Command plugin:shell|execute not allowed by ACL"},
      {"plugin:shell|spawn", "main", "plix://localhost/",
       "Command plugin:shell|spawn not allowed by ACL"},
      {"plugin:os|hostname", "main", "plix://localhost/",
       "Command plugin:os|hostname not allowed by ACL"},
      {"plugin:fs|rename", "main", "plix://localhost/",
       "Command plugin:fs|rename not allowed by ACL"},
      {"plugin:window|close", "main", "plix://localhost/",
       "Command plugin:window|close not allowed by ACL"},
      // the built-in namespaces are named without "core:"
      {"plugin:core:path|join", "main", "plix://localhost/",
       "Command plugin:core:path|join not allowed by ACL"},
      {"save_text_file", "main", "plix://localhost/", "Command save_text_file not allowed by ACL"},
      // another window, or content from anywhere but the embedded files
      {"plugin:fs|read_dir", "other", "plix://localhost/",
       "Command plugin:fs|read_dir not allowed by ACL"},
      {"plugin:fs|read_dir", "", "plix://localhost/",
       "Command plugin:fs|read_dir not allowed by ACL"},
      {"plugin:fs|read_dir", "main", "https://example.com/",
       "Command plugin:fs|read_dir not allowed by ACL"},
      {"plugin:fs|read_dir", "main", "plix://localhost.evil.com/",
       "Command plugin:fs|read_dir not allowed by ACL"},
      {"plugin:fs|read_dir", "main", "plix://localhost:8080/",
       "Command plugin:fs|read_dir not allowed by ACL"},
      {"plugin:fs|read_dir", "main", "http://localhost/",
       "Command plugin:fs|read_dir not allowed by ACL"},
      {"plugin:fs|read_dir", "main", "", "Command plugin:fs|read_dir not allowed by ACL"},
      {"plugin:fs|read_dir", "main", "about:blank",
       "Command plugin:fs|read_dir not allowed by ACL"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as all rows share the same assertions.
    SCOPED_TRACE(std::string(c.operation) + " from " + c.window + " at " + c.origin);
    auto result = authority.check(c.operation, {c.window, "", c.origin});
    if (c.refusal == nullptr) {
      EXPECT_TRUE(result.ok()) << result.error();
    } else {
      // An ASSERT, because error() is meant for a failed result; it leaves the test at once, so
      // later rows are not run after such a failure.
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.refusal);
    }
  }
}

TEST(AccessCheckTest, HandsOverTheCommandScopesOfMatchingEntriesAndTheNamespacesGlobalScope) {
  const AccessAuthority authority(build_resolved_grants(), kAppOrigin);
  const CallSite main{"main", "", "plix://localhost/index.html"};

  auto reveal = authority.check("plugin:opener|reveal_item_in_dir", main);
  ASSERT_TRUE(reveal.ok());
  EXPECT_EQ(reveal.value().command.allow, std::vector{ScopeEntry::path("/**")});
  // The four address patterns of the opener's allow-default-urls permission.
  EXPECT_EQ(reveal.value().global.allow.size(), 4u);

  auto open_url = authority.check("plugin:opener|open_url", main);
  ASSERT_TRUE(open_url.ok());
  // A matching entry without a command scope still allows the call and simply adds nothing here.
  EXPECT_TRUE(open_url.value().command.empty());
  // Index 3 is the last pattern listed in the catalogue, so this also pins their order.
  EXPECT_EQ(open_url.value().global.allow[3], ScopeEntry::url("https://*"));

  auto read = authority.check("plugin:fs|read_file", main);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().global.allow.size(), 6u);

  auto join = authority.check("plugin:path|join", main);
  ASSERT_TRUE(join.ok());
  // No scope of either kind is still an allowed call: empty scopes are not a refusal.
  EXPECT_TRUE(join.value().command.empty() && join.value().global.empty());
}

TEST(AccessCheckTest, DenyTableRefusesEvenWhereAGrantNamesTheOperation) {
  ResolvedGrants grants = build_resolved_grants();
  // The entry lists windows, web views, origin and command scope, in that order. It has to be
  // added before the authority is built, which takes the tables over. Without it this operation is
  // allowed, as a row of the first test shows.
  grants.denies["plugin:fs|remove"].push_back({{"main"}, {}, Origin::app_content, std::nullopt});
  const AccessAuthority authority(std::move(grants), kAppOrigin);
  auto result = authority.check("plugin:fs|remove", {"main", "", "plix://localhost/"});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Command plugin:fs|remove not allowed by ACL");
}

// The last two addresses have no "://", or no scheme before it, and so no origin.
TEST(OriginTest, IsSchemeAndAuthorityOnly) {
  EXPECT_EQ(origin_of("plix://localhost/index.html?x#y"), "plix://localhost");
  EXPECT_EQ(origin_of("HTTP://Example.COM:8080"), "http://example.com:8080");
  EXPECT_EQ(origin_of("plix://localhost?x"), "plix://localhost");
  EXPECT_EQ(origin_of("about:blank"), "");
  EXPECT_EQ(origin_of("://x"), "");
}

}  // namespace
}  // namespace plix::acl
