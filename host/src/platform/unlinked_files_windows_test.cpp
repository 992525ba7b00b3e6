// The handle-based file operations of the Windows build, run under Wine by
// wine_linked_tree.sh beside a tree holding Unix links, which Wine follows without a word
// where Windows would open a junction or symbolic link as itself: each is refused all the same.
// A folder swapped for a link while an operation works in it is not tried here: Wine resolves
// a name relative to a folder handle through that folder's path, not the handle, so no program
// can hold its ground there; Windows resolves it through the handle.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.hpp"
#include "platform/unlinked_files.hpp"

namespace plix::platform::unlinked {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WindowsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tree = std::getenv("PLIX_LINKED_TREE");
    ASSERT_NE(tree, nullptr) << "run by wine_linked_tree.sh, which makes the tree";
    root_ = tree;
    work_ = root_ / "inside" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(work_);
  }
  void TearDown() override { fs::remove_all(work_); }

  std::string at(const std::string& relative) const { return (root_ / relative).string(); }
  std::string in_work(const std::string& relative) const { return (work_ / relative).string(); }
  std::vector<std::string> names_in(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void outside_is_untouched() const {
    EXPECT_EQ(contents(root_ / "outside/secret.txt"), "secret");
    EXPECT_EQ(names_in(root_ / "outside"), std::vector<std::string>{"secret.txt"});
  }

  fs::path root_;
  fs::path work_;
};

TEST_F(WindowsFiles, WritesWholeFilesAndReadsThemBack) {
  ASSERT_EQ(replace_file(in_work("card.json"), "first"), 0);
  ASSERT_EQ(replace_file(in_work("card.json"), "second, longer"), 0);
  std::string read;
  ASSERT_EQ(read_file(in_work("card.json"), 100, read), 0);
  EXPECT_EQ(read, "second, longer");
  // Either slash, and another case of the names, reach the same file.
  std::string other = in_work("CARD.json");
  std::replace(other.begin(), other.end(), '\\', '/');
  ASSERT_EQ(read_file(other, 100, read), 0);
  EXPECT_EQ(read, "second, longer");
  EXPECT_EQ(read_file(in_work("card.json"), 5, read), EFBIG);
  EXPECT_EQ(names_in(work_), std::vector<std::string>{"card.json"}) << "no temporary file is left";

  std::string bytes;
  EXPECT_EQ(win32::read_file(in_work("missing.json"), 100, bytes), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(win32::read_file(in_work("missing/card.json"), 100, bytes), ERROR_PATH_NOT_FOUND);
}

TEST_F(WindowsFiles, WriteOverAFolderFailsAndLeavesNoTemporary) {
  fs::create_directories(work_ / "card.json/kept");
  EXPECT_EQ(replace_file(in_work("card.json"), "new"), EISDIR);
  std::string read;
  EXPECT_EQ(read_file(in_work("card.json"), 100, read), EISDIR);
  EXPECT_EQ(names_in(work_), std::vector<std::string>{"card.json"});
  EXPECT_TRUE(fs::is_directory(work_ / "card.json/kept"));
}

TEST_F(WindowsFiles, NamesThatLeaveTheCheckedPathAreRefused) {
  std::string read;
  ASSERT_EQ(replace_file(in_work("card.json"), "x"), 0);
  EXPECT_EQ(read_file(in_work("sub/../card.json"), 100, read), EINVAL);
  EXPECT_EQ(read_file(in_work("card.json:hidden"), 100, read), EINVAL);
  EXPECT_EQ(replace_file(in_work("card.json:hidden"), "x"), EINVAL);
  EXPECT_EQ(read_file("relative\\card.json", 100, read), EINVAL);
}

TEST_F(WindowsFiles, LinksAreNeverFollowed) {
  std::string read;
  EXPECT_EQ(read_file(at("inside/folder-link/secret.txt"), 100, read), ELOOP);
  EXPECT_EQ(read_file(at("inside/file-link.txt"), 100, read), ELOOP);
  EXPECT_EQ(replace_file(at("inside/folder-link/new.txt"), "x"), ELOOP);
  EXPECT_EQ(replace_file(at("inside/folder-link/secret.txt"), "overwritten"), ELOOP);
  EXPECT_EQ(make_folder(at("inside/folder-link/new"), true), ELOOP);
  EXPECT_EQ(remove(at("inside/folder-link/secret.txt"), false), ELOOP);
  std::vector<Entry> entries;
  EXPECT_EQ(list_folder(at("inside/folder-link"), entries), ELOOP);
  // The link itself is not removed through to what it leads to: Windows removes the link,
  // Wine (which cannot open a Unix link as itself) refuses.
  const int removed = remove(at("inside/folder-link"), true);
  EXPECT_TRUE(removed == 0 || removed == ELOOP) << removed;
  outside_is_untouched();
  // The host's own error text for a file command that meets a link.
  auto refused = read_checked_file(at("inside/file-link.txt"), 100);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), host_error_string(ERROR_CANT_RESOLVE_FILENAME));
}

TEST_F(WindowsFiles, FoldersAreMadeListedAndRemoved) {
  ASSERT_EQ(make_folder(in_work("a/b/c"), true), 0);
  EXPECT_EQ(make_folder(in_work("a/b/c"), true), 0) << "an existing folder is no error";
  EXPECT_EQ(make_folder(in_work("a/b"), false), EEXIST);
  EXPECT_EQ(make_folder(in_work("x/y"), false), ENOENT);
  ASSERT_EQ(replace_file(in_work("a/file.txt"), "x"), 0);
  EXPECT_EQ(make_folder(in_work("a/file.txt/z"), true), EEXIST);

  std::vector<Entry> entries;
  ASSERT_EQ(list_folder(in_work("a"), entries), 0);
  std::sort(entries.begin(), entries.end(), [](const Entry& l, const Entry& r) { return l.name < r.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "b");
  EXPECT_TRUE(entries[0].is_directory);
  EXPECT_FALSE(entries[0].is_file);
  EXPECT_EQ(entries[1].name, "file.txt");
  EXPECT_TRUE(entries[1].is_file);

  bool found = false;
  EXPECT_EQ(exists(in_work("a/b/c"), found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(exists(in_work("none/deeper"), found), 0);
  EXPECT_FALSE(found);

  EXPECT_EQ(remove(in_work("a"), false), ENOTEMPTY);
  EXPECT_EQ(remove(in_work("a/file.txt"), false), 0);
  EXPECT_EQ(remove(in_work("a"), true), 0);
  EXPECT_FALSE(fs::exists(work_ / "a"));
  EXPECT_EQ(remove(in_work("a"), false), ENOENT);
}

}  // namespace
}  // namespace plix::platform::unlinked
