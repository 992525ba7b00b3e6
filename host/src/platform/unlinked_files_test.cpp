#include "platform/unlinked_files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace plix::platform::unlinked {
namespace {

namespace fs = std::filesystem;

class UnlinkedFiles : public ::testing::Test {
 protected:
  UnlinkedFiles() {
    std::string pattern = (fs::temp_directory_path() / "plix-unlinked-XXXXXX").string();
    root_ = fs::canonical(::mkdtemp(pattern.data()));
    fs::create_directories(root_ / "inside");
    fs::create_directories(root_ / "outside");
  }
  ~UnlinkedFiles() override { fs::remove_all(root_); }

  std::string at(const std::string& relative) const { return (root_ / relative).string(); }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::vector<std::string> names_in(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / relative))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(UnlinkedFiles, FailedWriteLeavesTheOldFileAndNoTemporary) {
  write(root_ / "inside/card.json", "old");
  // The system refuses a file beyond this size, part way through the write.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int error = replace_file(at("inside/card.json"), std::string(100'000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(contents(root_ / "inside/card.json"), "old");
  EXPECT_EQ(names_in("inside"), std::vector<std::string>{"card.json"});
}

TEST_F(UnlinkedFiles, WriteOverAFolderFailsAndLeavesNoTemporary) {
  fs::create_directories(root_ / "inside/card.json/kept");
  EXPECT_EQ(replace_file(at("inside/card.json"), "new"), EISDIR);
  EXPECT_EQ(names_in("inside"), std::vector<std::string>{"card.json"});
  EXPECT_TRUE(fs::is_directory(root_ / "inside/card.json/kept"));
}

TEST_F(UnlinkedFiles, LinksAreNeverFollowed) {
  write(root_ / "outside/secret.txt", "secret");
  fs::create_directory_symlink(root_ / "outside", root_ / "inside/folder-link");
  fs::create_symlink(root_ / "outside/secret.txt", root_ / "inside/planted.html");
  std::string read;
  struct Case {
    const char* name;
    int error;
    int expected;
  } cases[] = {
      {"write through a linked folder", replace_file(at("inside/folder-link/secret.txt"), "x"), ELOOP},
      {"read through a linked folder", read_file(at("inside/folder-link/secret.txt"), 100, read), ELOOP},
      {"read a planted link", read_file(at("inside/planted.html"), 100, read), ELOOP},
      {"list a linked folder", [&] {
         std::vector<Entry> entries;
         return list_folder(at("inside/folder-link"), entries);
       }(), ELOOP},
      {"make a folder in a linked folder", make_folder(at("inside/folder-link/new"), true), ELOOP},
      {"remove inside a linked folder", remove(at("inside/folder-link/secret.txt"), false), ELOOP},
      // A link planted where a file is written is replaced by the file, not written through.
      {"write over a planted link", replace_file(at("inside/planted.html"), "manual"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.name;
  EXPECT_EQ(contents(root_ / "outside/secret.txt"), "secret");
  EXPECT_FALSE(fs::is_symlink(root_ / "inside/planted.html"));
  EXPECT_EQ(contents(root_ / "inside/planted.html"), "manual");
  EXPECT_FALSE(fs::exists(root_ / "outside/new"));
}

TEST_F(UnlinkedFiles, TreeRemovalStaysInsideAndKeepsWhatLinksLeadTo) {
  write(root_ / "outside/kept.txt", "kept");
  fs::create_directories(root_ / "inside/tree/a/b/c");
  write(root_ / "inside/tree/a/b/c/deep.txt", "x");
  fs::create_directory_symlink(root_ / "outside", root_ / "inside/tree/a/link");
  EXPECT_EQ(remove(at("inside/tree"), true), 0);
  EXPECT_FALSE(fs::exists(root_ / "inside/tree"));
  EXPECT_EQ(contents(root_ / "outside/kept.txt"), "kept");
  // Without the tree option a folder with entries stays.
  fs::create_directories(root_ / "inside/full/x");
  EXPECT_EQ(remove(at("inside/full"), false), ENOTEMPTY);
}

TEST_F(UnlinkedFiles, ReadRefusesFilesAboveTheLimit) {
  write(root_ / "inside/big.txt", std::string(2000, 'a'));
  std::string read;
  EXPECT_EQ(read_file(at("inside/big.txt"), 1999, read), EFBIG);
  EXPECT_EQ(read_file(at("inside/big.txt"), 2000, read), 0);
  EXPECT_EQ(read.size(), 2000u);
}

}  // namespace
}  // namespace plix::platform::unlinked
