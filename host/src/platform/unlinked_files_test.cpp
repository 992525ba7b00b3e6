/*
 * Runs the POSIX file operations against real folders on disk and judges the outcome with
 * std::filesystem and plain streams, so that the checks do not lean on the code under test. Each
 * fixture test gets a fresh temporary root with two siblings: "inside", where most operations are
 * aimed, and "outside", which holds what a followed link would reach. A test plants files, folders
 * or links, calls the operation, then compares both the error code and what is left on disk. The
 * last test needs no such tree and works on the process environment instead.
 */
#include "platform/unlinked_files.hpp"

#include <sys/stat.h>

#include "platform/platform.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace plix::platform::unlinked {
namespace {

namespace fs = std::filesystem;

class UnlinkedFiles : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X's in the buffer it is given, hence the mutable local string. The
  // result is made canonical because the operations refuse links on the way: a temporary folder
  // that is itself reached through a link would otherwise fail every path with ELOOP.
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
  // Sorted because directory_iterator promises no order. Dot files are listed too, so a leftover
  // temporary shows up in a comparison with the expected names.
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
  // Crossing the limit raises SIGXFSZ, which by default ends the process; once it is ignored, the
  // write returns EFBIG instead.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops. The hard limit stays, so an unprivileged process may raise the soft
  // one back afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // 100,000 bytes against a limit of 4096: the file can start to fill before the refusal comes,
  // which leaves a partial temporary to clean up.
  int error = replace_file(at("inside/card.json"), std::string(100'000, 'x'));
  // Limit and signal handling belong to the whole process, so both are restored before anything is
  // checked.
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
  // The operations run while the array is being initialized, in the order written; the loop below
  // only compares their codes. The order matters: the planted link must be read before the last
  // case replaces it.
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
  // Checked apart from the contents, since reading through a surviving link could show "manual" as
  // well.
  EXPECT_FALSE(fs::is_symlink(root_ / "inside/planted.html"));
  EXPECT_EQ(contents(root_ / "inside/planted.html"), "manual");
  EXPECT_FALSE(fs::exists(root_ / "outside/new"));
}

TEST_F(UnlinkedFiles, TreeRemovalStaysInsideAndKeepsWhatLinksLeadTo) {
  write(root_ / "outside/kept.txt", "kept");
  fs::create_directories(root_ / "inside/tree/a/b/c");
  write(root_ / "inside/tree/a/b/c/deep.txt", "x");
  // The link sits two levels down, so the removal meets it during its descent and not as its own
  // target.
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
  // The limit is inclusive: 2000 bytes fail against 1999 and pass against 2000.
  EXPECT_EQ(read_file(at("inside/big.txt"), 1999, read), EFBIG);
  EXPECT_EQ(read_file(at("inside/big.txt"), 2000, read), 0);
  EXPECT_EQ(read.size(), 2000u);
}

TEST_F(UnlinkedFiles, PrivateTemporaryFolderIsTheUsersAlone) {
  // Made with mode 0700.
  auto made = private_folder_in(at("inside"), kAppTempName);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made.value(), at("inside/plix-cardwright"));
  EXPECT_EQ(fs::status(made.value()).permissions(), fs::perms::owner_all);
  // An existing folder of the user's that others could enter is closed to them.
  fs::permissions(made.value(), fs::perms::all);
  ASSERT_TRUE(private_folder_in(at("inside"), kAppTempName));
  EXPECT_EQ(fs::status(made.value()).permissions(), fs::perms::owner_all);

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
  } refused[] = {
      {"a link to a folder elsewhere",
       [&](const fs::path& at) { fs::create_directory_symlink(root_ / "outside", at); }},
      {"a file", [](const fs::path& at) { write(at, "x"); }},
      {"another user's folder",
       [](const fs::path& at) {
         fs::create_directory(at);
         ASSERT_EQ(::chown(at.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)), 0);
       }},
  };
  for (const Case& c : refused) {
    // A separate base for each case, as every plant takes the same name inside it.
    fs::path base = root_ / "outside" / c.name;
    fs::create_directories(base);
    // Giving a folder to another user takes root, so this case is skipped for anyone else.
    if (std::string(c.name) == "another user's folder" && ::geteuid() != 0) continue;
    c.plant(base / "plix-cardwright");
    EXPECT_FALSE(private_folder_in(base.string(), kAppTempName)) << c.name;
  }
}

TEST(AppTempFolder, IsAFreshPrivateFolderWithoutARuntimeFolder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Copied before the variable is unset, as the pointer from getenv may not outlive that.
  std::string saved = runtime ? runtime : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  auto folder = app_temp_folder();
  // Restored ahead of the assertions, because a failing ASSERT leaves the test at once.
  if (runtime) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_NE(folder.value(), "/tmp");
  EXPECT_EQ(fs::path(folder.value()).filename().string().rfind("plix-cardwright-", 0), 0u);
  // lstat describes a link itself, so a link to a folder would fail the S_ISDIR check.
  struct stat info {};
  ASSERT_EQ(::lstat(folder.value().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

}  // namespace
}  // namespace plix::platform::unlinked
