/*
 * Exercises the scope against real files, folders and links, and the pattern matcher on plain path
 * text. The fixture builds one tree with an inside (Documents, tmp, data/app) and an outside,
 * joined by links in both directions, and a scope made from the application's own grants. Tests
 * then ask for a path, some of them after adding a pick, and look at the refusal or at the
 * resolved path. The folder tests build their own tree because they change the known folders
 * before the scope is constructed, and the pattern tests need no tree.
 */
#include "acl/fs_scope.hpp"

#include <gtest/gtest.h>

#include "acl/grants.hpp"
#include "acl/testing.hpp"

namespace plix::acl {
namespace {

using testing::TempTree;

class FsScopeTest : public ::testing::Test {
 protected:
  // The links cover distinct ways out of Documents: to a folder, to a file, to a target that does
  // not exist, by a relative target, and in a loop. Documents2 shares its leading text with
  // Documents, so a comparison by string prefix would wrongly let it through.
  FsScopeTest() : scope_(build_resolved_grants().global_scopes.at("fs"), tree_.folders()) {
    tree_.write("home/Documents/card.png", "x");
    tree_.write("outside/secret.txt", "s");
    tree_.write("outside/picked/front.png", "f");
    tree_.write("outside/picked/deeper/back.png", "b");
    tree_.write("outside/save-here/other.png", "o");
    std::filesystem::create_directories(tree_.root() / "home/Documents2");
    tree_.link("home/Documents/to-outside", tree_.root() / "outside");
    tree_.link("home/Documents/to-secret", tree_.root() / "outside/secret.txt");
    tree_.link("home/Documents/dangling", tree_.root() / "outside/new.txt");
    tree_.link("home/Documents/relative-up", "../../outside");
    tree_.link("home/Documents/to-tmp", tree_.root() / "tmp");
    tree_.link("home/Documents/loop-a", "loop-b");
    tree_.link("home/Documents/loop-b", "loop-a");
    tree_.link("outside/into-docs", tree_.root() / "home/Documents");
  }

  // check() returns the refusal text, so an empty optional means the path is allowed.
  bool allows(const std::string& path) const { return !scope_.check(path).has_value(); }

  // Must stay declared before scope_: members are initialised in declaration order, and the
  // initialiser of scope_ calls tree_.folders().
  TempTree tree_;
  FsScope scope_;
};

// Inside and outside are decided after links and ".." are followed. For example,
// to-outside/../outside/secret.txt goes to <root>/outside, up to <root>, and down to the secret
// file, so it is refused although its text begins in Documents.
TEST_F(FsScopeTest, KnownFoldersWithEverythingBeneathAndNothingElse) {
  struct Case {
    std::string path;  // relative to the tree, unless absolute
    bool allowed;
  };
  const Case cases[] = {
      {"home/Documents", true},
      {"home/Documents/", true},
      {"home/Documents/card.png", true},
      {"home/Documents/PLIX CARDWRIGHT/Templates/a.json", true},  // need not exist
      {"home/Documents/./card.png", true},
      {"home/Documents/a/../card.png", true},
      {"tmp/x.png", true},
      {"data/app", true},
      {"data/app/deep/er/state.json", true},
      {"outside/into-docs/card.png", true},  // a link into the scope leads into the scope
      {"home/Documents/to-tmp/x", true},
      // traversal and look-alike folders
      {"home/Documents/../secret.txt", false},
      {"home/Documents/..", false},
      {"home/Documents/a/../../outside/secret.txt", false},
      {"home/Documents/../Documents2/x", false},
      {"home/Documents2/x", false},
      {"home/Documents2", false},
      {"home", false},
      {"data", false},
      {"data/app-other/x", false},
      {"outside/secret.txt", false},
      // links out of the scope
      {"home/Documents/to-outside/secret.txt", false},
      {"home/Documents/to-outside", false},
      {"home/Documents/to-secret", false},
      {"home/Documents/dangling", false},
      {"home/Documents/relative-up/secret.txt", false},
      {"home/Documents/to-outside/../outside/secret.txt", false},  // ".." after a link
      {"home/Documents/loop-a", false},
      {"/", false},
      {"/etc/passwd", false},
  };
  for (const Case& c : cases) {
    const std::string path = c.path.starts_with("/") ? c.path : tree_.at(c.path);
    EXPECT_EQ(allows(path), c.allowed) << path;
  }
}

TEST_F(FsScopeTest, MalformedPathsAreRefusedWithTheTextTheyCameWith) {
  // The NUL is appended as a counted string, since a plain literal would be cut off at it. The
  // refusal must carry the NUL and what follows it unchanged.
  const std::string with_nul = tree_.at("home/Documents/a") + std::string(1, '\0') + "b";
  for (const std::string& path :
       {with_nul, std::string("home/Documents/card.png"), std::string(""), std::string("./x")}) {
    auto refusal = scope_.check(path);
    // Stops the test here when there is no refusal, because the next line dereferences the
    // optional.
    ASSERT_TRUE(refusal.has_value()) << path;
    EXPECT_EQ(*refusal, "forbidden path: " + path);
  }
  auto refusal = scope_.check(tree_.at("outside/secret.txt"));
  EXPECT_EQ(refusal, "forbidden path: " + tree_.at("outside/secret.txt"));
}

// "../.." climbs from the link's target, not from the link: the path that an operation
// acts on is the one the system would reach.
TEST_F(FsScopeTest, ResolvedPathIsWhatTheSystemWouldReach) {
  auto resolved = scope_.resolve(tree_.at("outside/into-docs/../home/Documents/card.png"));
  EXPECT_FALSE(resolved.ok());  // the system reaches <root>/home/home/Documents/card.png
  // to-tmp leads to <root>/tmp, ".." climbs to <root>, and the rest leads to the card. Reducing
  // ".." on the text alone would give Documents/home/Documents/card.png, which is also in the
  // scope, so the comparison of the resolved value is what tells the two apart.
  auto inside = scope_.resolve(tree_.at("home/Documents/to-tmp/../home/Documents/card.png"));
  ASSERT_TRUE(inside.ok());
  EXPECT_EQ(inside.value(), tree_.root() / "home/Documents/card.png");
}

// With LastLink::keep the place of the link decides, not its target. The link in Documents passes
// though it points outside, and the one outside is refused though it points into Documents.
TEST_F(FsScopeTest, KeepingTheLastLinkBoundsTheLinkItself) {
  auto link = scope_.resolve(tree_.at("home/Documents/to-secret"), LastLink::keep);
  ASSERT_TRUE(link.ok());
  EXPECT_EQ(link.value(), tree_.root() / "home/Documents/to-secret");
  EXPECT_FALSE(scope_.resolve(tree_.at("outside/into-docs"), LastLink::keep).ok());
}

TEST_F(FsScopeTest, PickedFileJoinsByItself) {
  // The fixture does not create export.png, as with a new name typed in a save dialog: a pick need
  // not exist yet.
  const std::string picked = tree_.at("outside/save-here/export.png");
  EXPECT_FALSE(allows(picked));
  ASSERT_TRUE(scope_.add_picked_file(picked).ok());
  EXPECT_TRUE(allows(picked));
  EXPECT_FALSE(allows(tree_.at("outside/save-here/other.png")));
  EXPECT_FALSE(allows(tree_.at("outside/save-here")));
  // The pick is an exact pattern, so nothing beneath it joins, just as its sibling and its parent
  // stay out.
  EXPECT_FALSE(allows(tree_.at("outside/save-here/export.png/x")));
}

TEST_F(FsScopeTest, PickedFolderJoinsWithItsDirectEntriesOnly) {
  ASSERT_TRUE(scope_.add_picked_folder(tree_.at("outside/picked")).ok());
  EXPECT_TRUE(allows(tree_.at("outside/picked")));
  EXPECT_TRUE(allows(tree_.at("outside/picked/front.png")));
  // "deeper" is itself a direct entry and joins, but back.png lies one level further down and does
  // not.
  EXPECT_TRUE(allows(tree_.at("outside/picked/deeper")));
  EXPECT_FALSE(allows(tree_.at("outside/picked/deeper/back.png")));
  EXPECT_FALSE(allows(tree_.at("outside/picked/../secret.txt")));
  EXPECT_FALSE(allows(tree_.at("outside/picked2/x.png")));
}

// The pick is stored as the resolved folder and each checked path is resolved too, so the link's
// name and the real name meet at the same pattern.
TEST_F(FsScopeTest, PickThroughALinkJoinsTheFolderItLeadsTo) {
  tree_.link("outside/picked-link", tree_.root() / "outside/picked");
  ASSERT_TRUE(scope_.add_picked_folder(tree_.at("outside/picked-link")).ok());
  EXPECT_TRUE(allows(tree_.at("outside/picked/front.png")));
  EXPECT_TRUE(allows(tree_.at("outside/picked-link/front.png")));
}

TEST_F(FsScopeTest, MalformedPickJoinsNothing) {
  EXPECT_FALSE(scope_.add_picked_file("relative/x.png").ok());
  // The length of 4 keeps the NUL and the "b" in the string; without it the path would end at "/a"
  // and be well formed.
  EXPECT_FALSE(scope_.add_picked_folder(std::string("/a\0b", 4)).ok());
}

TEST(FsScopeFoldersTest, DocumentsBehindALinkStillBoundsTheRealFolder) {
  TempTree tree;
  std::filesystem::create_directories(tree.root() / "disk/Docs");
  KnownFolders folders = tree.folders();
  // The folder has to go before a link can take its name, and remove() deletes a directory only
  // when it is empty, so nothing may be written into Documents earlier in this test.
  std::filesystem::remove(tree.root() / "home/Documents");
  tree.link("home/Documents", tree.root() / "disk/Docs");
  FsScope scope(build_resolved_grants().global_scopes.at("fs"), folders);
  EXPECT_FALSE(scope.check(tree.at("home/Documents/a.png")).has_value());
  EXPECT_FALSE(scope.check(tree.at("disk/Docs/a.png")).has_value());
  // A sibling of the link's target stays out: the scope follows the link to disk/Docs, not to the
  // whole of disk.
  EXPECT_TRUE(scope.check(tree.at("disk/other.png")).has_value());
}

// An empty known folder must not turn its pattern into one that matches widely, nor disable the
// patterns of the other folders, which the tmp path shows.
TEST(FsScopeFoldersTest, UnsetFolderBoundsNothing) {
  TempTree tree;
  KnownFolders folders = tree.folders();
  folders.document.clear();
  FsScope scope(build_resolved_grants().global_scopes.at("fs"), folders);
  EXPECT_TRUE(scope.check(tree.at("home/Documents/a.png")).has_value());
  EXPECT_FALSE(scope.check(tree.at("tmp/a.png")).has_value());
}

TEST(PathPatternTest, StarsMatchWithinOneComponentAndDoubleStarsAcross) {
  KnownFolders none;
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"/**", "/", true},
      {"/**", "/a/b/c", true},
      {"/a/*", "/a/b", true},
      {"/a/*", "/a/b/c", false},
      {"/a/*", "/a", false},
      {"/a/*.png", "/a/x.png", true},
      {"/a/*.png", "/a/x.jpg", false},
      {"/a/**/z", "/a/z", true},
      {"/a/**/z", "/a/b/c/z", true},
      {"/a", "/ab", false},
      {"relative/**", "/relative/x", false},
      {"$NOSUCH/**", "/x", false},
      {"/a/../b/**", "/b/x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathPattern::compile(c.pattern, none).matches(c.path), c.matches)
        << c.pattern << " ~ " << c.path;
  }
}

}  // namespace
}  // namespace plix::acl

namespace plix::acl {
namespace {

TEST(PathPatternBeneath, CoversOnlyWhatTakesEveryNameAtEveryDepth) {
  KnownFolders folders;
  struct Case {
    const char* pattern;
    const char* folder;
    bool covers;
    bool reaches;
  } cases[] = {
      {"/docs/**", "/docs", true, true},
      {"/docs/**", "/docs/a/b", true, true},
      {"/docs/*/**", "/docs", true, true},
      {"/docs/*", "/docs", false, true},          // direct entries only
      {"/docs/*/*", "/docs", false, true},        // exactly two levels
      {"/docs/**/*.png", "/docs", false, true},   // some names only
      {"/docs/a/**", "/docs", false, true},       // one branch only
      {"/docs", "/docs", false, false},           // the folder alone
      {"/other/**", "/docs", false, false},
  };
  for (const Case& c : cases) {
    PathPattern p = PathPattern::compile(c.pattern, folders);
    EXPECT_EQ(p.covers_beneath(c.folder), c.covers) << c.pattern << " beneath " << c.folder;
    EXPECT_EQ(p.reaches_beneath(c.folder), c.reaches) << c.pattern << " beneath " << c.folder;
  }
  // A picked folder gives no right to a recursive operation, neither on a subfolder nor on the
  // folder itself, since its pattern ends after one level.
  EXPECT_FALSE(PathPattern::direct_entries("/picked").covers_beneath("/picked/sub"));
  EXPECT_FALSE(PathPattern::direct_entries("/picked").covers_beneath("/picked"));
}

}  // namespace
}  // namespace plix::acl
