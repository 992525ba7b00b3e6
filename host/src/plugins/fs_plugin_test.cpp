/*
 * Runs the file operations against a temporary folder tree and checks both their answers and what
 * is on disk. Each fixture test gets its own tree, a scope built from the resolved grants, and an
 * environment over that scope. Disk state is also checked with the standard library, apart from
 * the plug-in's own answers. Paths under home/Documents and tmp are inside the scope, those under
 * outside only after a pick. The last test needs no tree: it checks the mapping between path bytes
 * and text.
 */
#include "plugins/fs_plugin.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "acl/grants.hpp"
#include "acl/testing.hpp"
#include "path_text.hpp"
#include "plugins/base64.hpp"

namespace plix::plugins {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class FsPluginTest : public ::testing::Test {
 protected:
  FsPluginTest()
      : scope_(acl::build_resolved_grants().global_scopes.at("fs"), tree_.folders()),
        env_{scope_, tree_.folders(), {}} {}

  std::string doc(const std::string& name) const { return tree_.at("home/Documents/" + name); }
  // Reads in binary and without the plug-in, so bytes compare exactly. A file that cannot be
  // opened gives an empty string, which a comparison with non-empty text then reports.
  std::string contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Declaration order is construction order: scope_ and env_ take folders from tree_, and env_
  // takes scope_. Tests add picks to scope_ later and expect env_ to see them.
  acl::testing::TempTree tree_;
  acl::FsScope scope_;
  PluginEnv env_;
  acl::GrantedScopes scopes_;
};

TEST_F(FsPluginTest, WritesListsReadsAndRemovesUnderDocuments) {
  const std::string folder = doc("PLIX CARDWRIGHT/Templates");
  ASSERT_TRUE(
      fs_ops::mkdir(env_, scopes_, {{"path", folder}, {"options", {{"recursive", true}}}}).ok());
  const std::string file = folder + "/Class_10.json";
  ASSERT_TRUE(fs_ops::write_text_file(env_, scopes_, {{"path", file}, {"data", "{\"a\":1}"}}).ok());
  EXPECT_EQ(fs_ops::exists(env_, scopes_, {{"path", file}}).value(), true);
  EXPECT_EQ(fs_ops::read_text_file(env_, scopes_, {{"path", file}}).value(), "{\"a\":1}");

  auto listed = fs_ops::read_dir(env_, scopes_, {{"path", folder}});
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed.value(), json::parse(R"([{"name":"Class_10.json","isDirectory":false,
                                              "isFile":true,"isSymlink":false}])"));

  ASSERT_TRUE(fs_ops::remove(env_, scopes_, {{"path", file}}).ok());
  EXPECT_EQ(fs_ops::exists(env_, scopes_, {{"path", file}}).value(), false);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(FsPluginTest, BytesRoundTripAsBase64) {
  std::string bytes;
  // 1281 bytes hold each byte value at least five times and fill 427 groups of three, so this text
  // has no padding. "QUI=" further down covers a padded one.
  for (int i = 0; i < 256 * 5 + 1; ++i) bytes.push_back(static_cast<char>(i));
  const std::string file = tree_.at("tmp/card_front.png");
  ASSERT_TRUE(
      fs_ops::write_file(env_, scopes_, {{"path", file}, {"data", base64_encode(bytes)}}).ok());
  EXPECT_EQ(contents(file), bytes);
  EXPECT_EQ(fs_ops::read_file(env_, scopes_, {{"path", file}}).value(), base64_encode(bytes));

  // a second write replaces, never appends
  ASSERT_TRUE(fs_ops::write_file(env_, scopes_, {{"path", file}, {"data", "QUI="}}).ok());
  EXPECT_EQ(contents(file), "AB");
}

TEST_F(FsPluginTest, TextLinesSplitAtNewlinesWithCarriageReturnsDropped) {
  const std::string file = doc("rows.csv");
  // One line ends in CR LF, one is empty and the last has a newline after it: four entries, not
  // five.
  tree_.write("home/Documents/rows.csv", "id,name\r\n1,Asha\n\n2,Ravi\n");
  EXPECT_EQ(fs_ops::read_text_file_lines(env_, scopes_, {{"path", file}}).value(),
            json({"id,name", "1,Asha", "", "2,Ravi"}));
}

// E9 announces three bytes but only "!" follows, so just that byte is replaced. dump() throws on
// invalid UTF-8, which makes it a check that the answer can be sent.
TEST_F(FsPluginTest, InvalidUtf8ReadsAsReplacementCharacters) {
  tree_.write("home/Documents/latin1.txt", "caf\xE9!");
  auto text = fs_ops::read_text_file(env_, scopes_, {{"path", doc("latin1.txt")}});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), "caf\xEF\xBF\xBD!");
  EXPECT_NO_THROW(text.value().dump());
}

// The link is told as a file and a link at once, because isFile describes its target. The entries
// are made in an order other than the expected one, so the sort is checked too.
TEST_F(FsPluginTest, ListingTellsFilesFoldersAndLinksApart) {
  tree_.write("home/Documents/b.png", "b");
  fs::create_directories(tree_.root() / "home/Documents/a-folder");
  tree_.link("home/Documents/c-link", tree_.root() / "home/Documents/b.png");
  auto listed = fs_ops::read_dir(env_, scopes_, {{"path", doc("")}});
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed.value(), json::parse(R"([
    {"name":"a-folder","isDirectory":true,"isFile":false,"isSymlink":false},
    {"name":"b.png","isDirectory":false,"isFile":true,"isSymlink":false},
    {"name":"c-link","isDirectory":false,"isFile":true,"isSymlink":true}])"));
}

// Both paths lead to the same file, one plainly and one by climbing out of Documents. The error
// must repeat the path as given, not as resolved.
TEST_F(FsPluginTest, EveryOperationRefusesAPathOutsideTheScope) {
  tree_.write("outside/secret.txt", "s");
  const std::string outside = tree_.at("outside/secret.txt");
  const std::string traversal = doc("../../outside/secret.txt");
  using Op = Result<json> (*)(const PluginEnv&, const acl::GrantedScopes&, const json&);
  // A table works because these operations share one signature. A new one with that signature must
  // be added by hand to be covered.
  const std::pair<const char*, Op> ops[] = {
      {"exists", fs_ops::exists},
      {"mkdir", fs_ops::mkdir},
      {"read_dir", fs_ops::read_dir},
      {"read_file", fs_ops::read_file},
      {"read_text_file", fs_ops::read_text_file},
      {"read_text_file_lines", fs_ops::read_text_file_lines},
      {"write_file", fs_ops::write_file},
      {"write_text_file", fs_ops::write_text_file},
      {"remove", fs_ops::remove},
  };
  for (const auto& [name, op] : ops) {
    for (const std::string& path : {outside, traversal}) {
      // The data is valid for the write operations, and the others ignore it, so the path alone
      // can cause the refusal.
      auto result = op(env_, scopes_, {{"path", path}, {"data", "QUI="}});
      ASSERT_FALSE(result.ok()) << name;
      EXPECT_EQ(result.error(), "forbidden path: " + path) << name;
    }
  }
  EXPECT_EQ(contents(outside), "s");
}

// The link's target does not exist yet, so the scope must judge where the link leads even when
// nothing stands there; otherwise the write would create the file outside.
TEST_F(FsPluginTest, WriteThroughALinkOutOfTheScopeIsRefused) {
  tree_.link("home/Documents/dangling", tree_.root() / "outside/new.txt");
  auto result = fs_ops::write_text_file(env_, scopes_, {{"path", doc("dangling")}, {"data", "x"}});
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(fs::exists(tree_.root() / "outside/new.txt"));
}

TEST_F(FsPluginTest, RemovingALinkRemovesTheLinkNotItsTarget) {
  tree_.write("outside/keep.txt", "k");
  tree_.link("home/Documents/to-keep", tree_.root() / "outside/keep.txt");
  ASSERT_TRUE(fs_ops::remove(env_, scopes_, {{"path", doc("to-keep")}}).ok());
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree_.root() / "home/Documents/to-keep")));
  EXPECT_EQ(contents(tree_.at("outside/keep.txt")), "k");
}

// A picked file grants that one name, so another name in the same folder stays refused.
TEST_F(FsPluginTest, PickedFileCanBeWrittenButNotItsNeighbour) {
  fs::create_directories(tree_.root() / "outside/exports");
  const std::string picked = tree_.at("outside/exports/card.png");
  ASSERT_TRUE(scope_.add_picked_file(picked).ok());
  EXPECT_TRUE(fs_ops::write_file(env_, scopes_, {{"path", picked}, {"data", "QUI="}}).ok());
  auto neighbour = fs_ops::write_file(
      env_, scopes_, {{"path", tree_.at("outside/exports/other.png")}, {"data", "QUI="}});
  ASSERT_FALSE(neighbour.ok());
  EXPECT_EQ(neighbour.error(), "forbidden path: " + tree_.at("outside/exports/other.png"));
}

// Asks for a recursive removal in each case. sub holds entries the scope does not cover, so the
// plain attempt fails on a non-empty folder and becomes a refusal; loose.txt needs no recursion;
// old lies in Documents, whose whole depth is covered.
TEST_F(FsPluginTest, RecursiveRemovalOnlyWhereTheScopeCoversTheWholeFolder) {
  tree_.write("outside/picked/sub/inner/deepfile", "deep");
  tree_.write("outside/picked/loose.txt", "x");
  tree_.write("home/Documents/old/a/b.txt", "x");
  ASSERT_TRUE(scope_.add_picked_folder(tree_.at("outside/picked")).ok());
  struct Case {
    const char* path;
    bool removed;
  } cases[] = {
      // The picked folder grants its direct entries only: never what lies below them.
      {"outside/picked/sub", false},
      {"outside/picked/loose.txt", true},
      {"home/Documents/old", true},
  };
  for (const Case& c : cases) {
    auto removed = fs_ops::remove(env_, scopes_,
                                  {{"path", tree_.at(c.path)}, {"options", {{"recursive", true}}}});
    EXPECT_EQ(removed.ok(), c.removed) << c.path;
    EXPECT_EQ(fs::exists(tree_.root() / c.path), !c.removed) << c.path;
    if (!c.removed) {
      EXPECT_EQ(removed.error(), "forbidden path: " + tree_.at(c.path));
    }
  }
  EXPECT_EQ(contents(tree_.at("outside/picked/sub/inner/deepfile")), "deep");
}

TEST_F(FsPluginTest, FailuresAnswerAnErrorText) {
  tree_.write("home/Documents/full/x.txt", "x");
  struct Case {
    const char* name;
    Result<json> result;
  };
  // The operations run while this array is filled, from top to bottom, so full/x.txt has to exist
  // first. The write with empty data fails for its missing folder, not for its data, and "@@"
  // fails on its length of two.
  const Case cases[] = {
      {"mkdir existing, not recursive", fs_ops::mkdir(env_, scopes_, {{"path", doc("full")}})},
      {"mkdir without parent", fs_ops::mkdir(env_, scopes_, {{"path", doc("no/such")}})},
      {"mkdir over a file",
       fs_ops::mkdir(env_, scopes_,
                     {{"path", doc("full/x.txt")}, {"options", {{"recursive", true}}}})},
      {"remove non-empty folder, not recursive",
       fs_ops::remove(env_, scopes_, {{"path", doc("full")}})},
      {"remove missing", fs_ops::remove(env_, scopes_, {{"path", doc("gone.txt")}})},
      {"read missing", fs_ops::read_file(env_, scopes_, {{"path", doc("gone.txt")}})},
      {"read a folder", fs_ops::read_text_file(env_, scopes_, {{"path", doc("full")}})},
      {"list missing", fs_ops::read_dir(env_, scopes_, {{"path", doc("gone")}})},
      {"write without folder",
       fs_ops::write_text_file(env_, scopes_, {{"path", doc("no/x")}, {"data", ""}})},
      {"write bad base64", fs_ops::write_file(env_, scopes_, {{"path", doc("y")}, {"data", "@@"}})},
      {"no path", fs_ops::exists(env_, scopes_, json::object())},
      {"path not text", fs_ops::exists(env_, scopes_, {{"path", 5}})},
      {"no data", fs_ops::write_text_file(env_, scopes_, {{"path", doc("y")}})},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result.ok()) << c.name;
    if (!c.result.ok()) {
      EXPECT_FALSE(c.result.error().empty()) << c.name;
    }
  }
  EXPECT_TRUE(fs::exists(tree_.root() / "home/Documents/full/x.txt"));
}

// Recursive makes an existing folder a success, where mkdir without it fails in the test above;
// for remove it takes the nested a/b.png along.
TEST_F(FsPluginTest, RecursiveMkdirAcceptsAnExistingFolderAndRecursiveRemoveEmptiesIt) {
  EXPECT_TRUE(
      fs_ops::mkdir(env_, scopes_, {{"path", doc("")}, {"options", {{"recursive", true}}}}).ok());
  tree_.write("home/Documents/batch/a/b.png", "b");
  ASSERT_TRUE(
      fs_ops::remove(env_, scopes_, {{"path", doc("batch")}, {"options", {{"recursive", true}}}})
          .ok());
  EXPECT_FALSE(fs::exists(tree_.root() / "home/Documents/batch"));
}


// Listing sub is itself allowed, as sub is a direct entry of the pick, but its answer is empty:
// read_dir drops the names the scope does not hold.
TEST_F(FsPluginTest, APickedFolderListsItsOwnEntriesOnlyNotThoseOfItsFolders) {
  tree_.write("outside/picked/sub/inner.txt", "x");
  tree_.write("outside/picked/loose.txt", "x");
  ASSERT_TRUE(scope_.add_picked_folder(tree_.at("outside/picked")).ok());
  auto top = fs_ops::read_dir(env_, scopes_, {{"path", tree_.at("outside/picked")}});
  ASSERT_TRUE(top.ok()) << top.error();
  ASSERT_EQ(top.value().size(), 2u);
  EXPECT_EQ(top.value()[0]["name"], "loose.txt");
  EXPECT_EQ(top.value()[1]["name"], "sub");
  auto below = fs_ops::read_dir(env_, scopes_, {{"path", tree_.at("outside/picked/sub")}});
  ASSERT_TRUE(below.ok()) << below.error();
  EXPECT_EQ(below.value(), json::array()) << "a name one level below the picked folder was listed";
}

// Three write routes share file_target, so they must give the same text. It carries the path with
// its separator, and no file may appear under the shortened name.
TEST_F(FsPluginTest, AWriteToAPathEndingInASeparatorIsRefused) {
  const std::string target = doc("x.png/");
  const Result<json> writes[] = {
      fs_ops::write_file(env_, scopes_, {{"path", target}, {"data", "QUI="}}),
      fs_ops::write_text_file(env_, scopes_, {{"path", target}, {"data", "x"}}),
      fs_ops::write_bytes(env_, target, "x"),
  };
  for (const auto& written : writes) {
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "failed to write file at path: " + target +
                                   " with error: the path names a folder (it ends in a separator)");
  }
  EXPECT_FALSE(fs::exists(doc("x.png")));
}


// A lone E9 is not UTF-8, so the listing carries it in another form, and that form must work as a
// path for reading and removing.
TEST_F(FsPluginTest, ANameThatIsNotUtf8IsListedAsTextThatLeadsBackToIt) {
  const std::string latin1 = "caf\xe9.png";  // as a Latin-1 system names it
  tree_.write("home/Documents/" + latin1, "photo");
  auto listed = fs_ops::read_dir(env_, scopes_, {{"path", doc("")}});
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed.value().size(), 1u);
  // The answer is valid JSON text...
  const std::string answer = listed.value().dump();
  const std::string name = listed.value()[0]["name"];
  EXPECT_EQ(name, path_to_text(latin1));
  // ...and the name read from it reaches the same file.
  auto read = fs_ops::read_file(env_, scopes_, {{"path", doc(name)}});
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), base64_encode("photo"));
  ASSERT_TRUE(fs_ops::remove(env_, scopes_, {{"path", doc(name)}}).ok());
  EXPECT_FALSE(fs::exists(tree_.root() / "home/Documents" / latin1));
}

// Bytes that are not valid UTF-8 are carried as code points U+10FF00 plus the byte, so E9 becomes
// F4 8F BF A9. A name that already holds such a code point has its four bytes carried one by one,
// giving sixteen, since it would otherwise come back as the single byte E9.
TEST(PathText, EveryNameComesBackAsTheSameBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ann/Documents/Class 10.png", "/home/ann/Documents/Class 10.png"},
      {"Zo\xc3\xab \xf0\x9f\x98\x80.jpg", "Zo\xc3\xab \xf0\x9f\x98\x80.jpg"},  // UTF-8 stays as it is
      {"caf\xe9", "caf\xf4\x8f\xbf\xa9"},                                     // byte E9 as U+10FFE9
      {"\x80\xff", "\xf4\x8f\xbe\x80\xf4\x8f\xbf\xbf"},
      {"\xc3", "\xf4\x8f\xbf\x83"},                                           // a sequence cut short
      {"\xed\xa0\x80", "\xf4\x8f\xbf\xad\xf4\x8f\xbe\xa0\xf4\x8f\xbe\x80"},   // a surrogate
      // A name holding a carrying code point itself: its four bytes are carried.
      {"\xf4\x8f\xbf\xa9", "\xf4\x8f\xbf\xb4\xf4\x8f\xbe\x8f\xf4\x8f\xbe\xbf\xf4\x8f\xbe\xa9"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(path_to_text(bytes), text) << bytes;
    EXPECT_EQ(path_from_text(path_to_text(bytes)), bytes) << bytes;
    EXPECT_NO_THROW(json(path_to_text(bytes)).dump()) << bytes;
  }
}

}  // namespace
}  // namespace plix::plugins
