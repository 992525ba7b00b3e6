/*
 * Checks the path operations by calling them directly with JSON arguments, without the access
 * check or the operation table. The fixture supplies a temporary folder tree and an environment
 * built on it, which resolve_directory reads; the text arithmetic is covered by one table of
 * inputs and expected answers. Separate tests cover a relative resolve, whose answer depends on
 * where the tests run, and arguments that must be refused.
 */
#include "plugins/path_plugin.hpp"

#include <gtest/gtest.h>

#include "acl/grants.hpp"
#include "acl/testing.hpp"
#include "path_text.hpp"

namespace plix::plugins {
namespace {

using nlohmann::json;

class PathPluginTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order: scope_ needs tree_, and env_ holds a reference
  // to scope_, so tree_, scope_, env_ must stay in that order.
  PathPluginTest()
      : scope_(acl::build_resolved_grants().global_scopes.at("fs"), tree_.folders()),
        env_{scope_, tree_.folders(), {}} {}

  // A failure is reported without stopping the test, and null is returned so that the caller's
  // comparison still has a value to work on.
  json call(PluginFunction op, const json& args) {
    auto result = op(env_, {}, args);
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? result.value() : json();
  }

  acl::testing::TempTree tree_;
  acl::FsScope scope_;
  PluginEnv env_;
};

TEST_F(PathPluginTest, ResolvesKnownFolders) {
  EXPECT_EQ(call(path_ops::resolve_directory, {{"directory", "Document"}}),
            tree_.at("home/Documents"));
  EXPECT_EQ(call(path_ops::resolve_directory, {{"directory", "Temp"}}), tree_.at("tmp"));
  EXPECT_EQ(call(path_ops::resolve_directory, {{"directory", "AppData"}}), tree_.at("data/app"));
  EXPECT_EQ(call(path_ops::resolve_directory, {{"directory", "Home"}}), tree_.at("home"));
  auto unknown = path_ops::resolve_directory(env_, {}, {{"directory", "Secrets"}});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "unknown directory: Secrets");
}

#ifndef _WIN32
// A known folder named in bytes that are not UTF-8 comes as text the JSON answer can carry
// (a strict writer throws on the bytes themselves), and that text leads back to the folder.
TEST_F(PathPluginTest, AKnownFolderWhoseNameIsNotUtf8ComesAsTextThatLeadsBackToIt) {
  // The bytes 0xff and 0xfe never occur in valid UTF-8, so this name can't pass into JSON
  // unchanged.
  const std::string name = "Dokumente \xff\xfe";
  std::filesystem::create_directories(tree_.root() / name);
  // Changes a copy, leaving the fixture's folders alone. PluginEnv stores only a reference, so
  // this copy has to outlive `env`.
  acl::KnownFolders folders = tree_.folders();
  folders.document = tree_.root() / name;
  PluginEnv env{scope_, folders, {}};
  auto answer = path_ops::resolve_directory(env, {}, {{"directory", "Document"}});
  ASSERT_TRUE(answer.ok()) << answer.error();
  const std::string text = answer.value().get<std::string>();
  EXPECT_NO_THROW((void)answer.value().dump());
  // Compares with the raw bytes of the path, so a conversion that merely replaced the bad bytes
  // would fail here.
  EXPECT_EQ(path_from_text(text), (tree_.root() / name).string());
}
#endif

TEST_F(PathPluginTest, ArithmeticMatchesThePagesPathHelpers) {
  struct Case {
    PluginFunction op;
    json args;
    json expected;
  };
  // Each row is one rule. "/../x" shows that ".." stops at the root, and "/a", "b", "/c", "d/../e"
  // shows resolve restarting at "/c". The empty list is written json::array() because empty braces
  // would make a null.
  const Case cases[] = {
      {path_ops::normalize, {{"path", "/a//b/./c/../d/"}}, "/a/b/d"},
      {path_ops::normalize, {{"path", "/../x"}}, "/x"},
      {path_ops::normalize, {{"path", "../a/../../b"}}, "../../b"},
      {path_ops::normalize, {{"path", ""}}, "."},
      {path_ops::join,
       {{"paths", {"/docs", "PLIX CARDWRIGHT", "Templates", "a.json"}}},
       "/docs/PLIX CARDWRIGHT/Templates/a.json"},
      {path_ops::join, {{"paths", {"/docs", "", "/abs", "../x"}}}, "/docs/x"},
      {path_ops::join, {{"paths", json::array()}}, "."},
      {path_ops::resolve, {{"paths", {"/a", "b", "/c", "d/../e"}}}, "/c/e"},
      {path_ops::dirname, {{"path", "/a/b/c.png"}}, "/a/b"},
      {path_ops::dirname, {{"path", "/a"}}, "/"},
      {path_ops::dirname, {{"path", "a"}}, "."},
      {path_ops::dirname, {{"path", "/a/b/"}}, "/a"},
      {path_ops::extname, {{"path", "/a/card.front.PNG"}}, ".PNG"},
      {path_ops::extname, {{"path", "/a/.profile"}}, ""},
      {path_ops::extname, {{"path", "/a.d/name"}}, ""},
      {path_ops::basename, {{"path", "/a/b/photo.jpg"}}, "photo.jpg"},
      {path_ops::basename, {{"path", "/a/b/photo.jpg"}, {"ext", ".jpg"}}, "photo"},
      {path_ops::basename, {{"path", "/a/.jpg"}, {"ext", ".jpg"}}, ".jpg"},
      {path_ops::basename, {{"path", "/a/b/"}}, "b"},
      {path_ops::is_absolute, {{"path", "/a"}}, true},
      {path_ops::is_absolute, {{"path", "a/b"}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.op, c.args), c.expected) << c.args.dump();
}

TEST_F(PathPluginTest, ResolveWithoutAnAbsolutePartStartsAtTheCurrentFolder) {
  // The expected value is computed at run time, since the current folder varies; "x/y" as one part
  // must equal "x" and "y" given apart.
  EXPECT_EQ(call(path_ops::resolve, {{"paths", {"x", "y"}}}),
            path_ops::join_paths({std::filesystem::current_path().string(), "x/y"}));
}

TEST_F(PathPluginTest, MissingArgumentsAreErrors) {
  // Three different refusals: a value that is no array, an array whose elements aren't strings,
  // and an argument that is absent.
  EXPECT_FALSE(path_ops::join(env_, {}, {{"paths", "not a list"}}).ok());
  EXPECT_FALSE(path_ops::join(env_, {}, {{"paths", {1, 2}}}).ok());
  EXPECT_FALSE(path_ops::dirname(env_, {}, json::object()).ok());
}

}  // namespace
}  // namespace plix::plugins
