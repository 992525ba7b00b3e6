/*
 * Checks how KnownFolders::from_environment derives its folders from HOME, the XDG variables and
 * user-dirs.dirs. Each test builds a TempTree, points the process environment into it through
 * ScopedEnv, and only then resolves the folders. ScopedEnv is declared after the tree, so the
 * environment is restored before the folders are deleted.
 */
#include "acl/known_folders.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "acl/testing.hpp"

namespace plix::acl {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  void set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv, which may invalidate the pointer from getenv; nullopt
    // keeps unset apart from empty. The name stays a bare pointer, so it must outlive this object,
    // as a literal does.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // Newest first, so a name set twice ends with the value it had before the first set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first, it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(KnownFoldersTest, FollowsTheUsersXdgFolderSettings) {
  testing::TempTree tree;
  tree.write("config/user-dirs.dirs",
             "# written by xdg-user-dirs-update\n"
             "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
             "XDG_PICTURES_DIR=\"/srv/pictures\"\n"
             "XDG_DOWNLOAD_DIR=\"relative/ignored\"\n");
  ScopedEnv env;
  env.set("HOME", tree.at("home"));
  env.set("XDG_CONFIG_HOME", tree.at("config"));
  env.set("XDG_DATA_HOME", tree.at("data"));
  env.set("XDG_CACHE_HOME", "not/absolute");
  env.set("XDG_RUNTIME_DIR", tree.at("run"));
  std::filesystem::create_directories(tree.root() / "run");

  const KnownFolders f = KnownFolders::from_environment();
  EXPECT_EQ(f.document, tree.root() / "home/Dokumente");
  EXPECT_EQ(f.picture, "/srv/pictures");
  // The relative XDG_DOWNLOAD_DIR entry is dropped in favour of the default under home.
  EXPECT_EQ(f.download, tree.root() / "home/Downloads");
  // The application's own temporary folder, not the shared one.
  EXPECT_EQ(f.temp, tree.root() / "run/plix-cardwright");
  EXPECT_EQ(std::filesystem::status(f.temp).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(f.app_data, tree.root() / "data/com.velka.plix-id-webhost");
  EXPECT_EQ(f.app_cache, tree.root() / "home/.cache/com.velka.plix-id-webhost");
  EXPECT_EQ(f.by_directory("Document"), f.document);
  EXPECT_EQ(f.by_variable("APPDATA"), f.app_data);
  EXPECT_EQ(f.by_directory("Nowhere"), std::nullopt);
}

TEST(KnownFoldersTest, DocumentsDefaultsToTheHomeFolders) {
  testing::TempTree tree;
  ScopedEnv env;
  env.set("HOME", tree.at("home"));
  // no-config is never created, so no user-dirs.dirs there can override the default.
  env.set("XDG_CONFIG_HOME", tree.at("no-config"));
  const KnownFolders f = KnownFolders::from_environment();
  EXPECT_EQ(f.document, tree.root() / "home/Documents");
  EXPECT_EQ(f.home, tree.root() / "home");
}

}  // namespace
}  // namespace plix::acl
