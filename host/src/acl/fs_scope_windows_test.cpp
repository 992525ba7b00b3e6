// The file-system scope's reading of Windows paths: drives and shares, "." and "..", names in
// either case, and what it refuses; and the known folders, which are the shell's.
#include <gtest/gtest.h>

#include "acl/known_folders.hpp"
#include "acl/path_match.hpp"

namespace plix::acl {
namespace {

TEST(WindowsPaths, DrivesAndSharesResolvedWithoutDotsAndDotDots) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Users\\Ann\\Documents\\a.png", "C:\\Users\\Ann\\Documents\\a.png"},
      {"C:/Users/Ann/Documents/x/../a.png", "C:\\Users\\Ann\\Documents\\a.png"},
      {"C:\\Users\\.\\Ann\\\\Documents\\", "C:\\Users\\Ann\\Documents"},
      // Never above the drive's root.
      {"C:\\..\\..\\Windows", "C:\\Windows"},
      {"\\\\server\\share\\cards\\..\\a.png", "\\\\server\\share\\a.png"},
  };
  for (const auto& [given, resolved] : cases) {
    auto got = resolve_real_path(given);
    ASSERT_TRUE(got) << given << ": " << got.error();
    EXPECT_EQ(got.value().string(), resolved) << given;
  }
}

TEST(WindowsPaths, RelativeDeviceAndStreamPathsAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "empty path"},
      {"Documents\\a.png", "path is not absolute"},
      {"\\Users\\Ann", "path is not absolute"},  // the current drive's
      {"C:Users\\Ann", "path is not absolute"},  // relative to the drive's current folder
      {"\\\\?\\C:\\Users\\Ann", "path is not absolute"},
      {"\\\\.\\PhysicalDrive0", "path is not absolute"},
      {"\\\\server", "path is not absolute"},
      {"C:\\Users\\Ann\\Documents\\a.txt:hidden", "path names a stream"},
  };
  for (const auto& [given, why] : cases) {
    auto got = resolve_real_path(given);
    ASSERT_FALSE(got) << given;
    EXPECT_EQ(got.error(), why) << given;
  }
}

TEST(WindowsPaths, AFolderPatternHoldsItsDriveAndNamesInEitherCase) {
  KnownFolders folders;
  folders.document = "C:\\Users\\Ann\\Documents";
  const PathPattern documents = PathPattern::compile("$DOCUMENT/**", folders);
  const std::pair<std::string, bool> cases[] = {
      {"C:\\Users\\Ann\\Documents\\PLIX CARDWRIGHT\\a.png", true},
      {"c:\\users\\ANN\\documents\\a.png", true},
      {"D:\\Users\\Ann\\Documents\\a.png", false},
      {"C:\\Users\\Ann\\Documents2\\a.png", false},
      {"C:\\Users\\Ann\\a.png", false},
      {"\\\\server\\share\\Users\\Ann\\Documents\\a.png", false},
  };
  for (const auto& [path, held] : cases) {
    auto resolved = resolve_real_path(path);
    ASSERT_TRUE(resolved) << path;
    EXPECT_EQ(documents.matches(resolved.value()), held) << path;
  }
}

TEST(WindowsKnownFolders, TheShellsFoldersNotHome) {
  KnownFolders folders = KnownFolders::from_environment();
  for (const auto* folder : {&folders.home, &folders.document, &folders.temp, &folders.app_data,
                             &folders.app_local_data}) {
    EXPECT_TRUE(folder->is_absolute()) << folder->string();
    EXPECT_TRUE(folder->has_root_name()) << folder->string();
  }
  EXPECT_EQ(folders.document.filename(), "Documents");
  EXPECT_EQ(folders.document.parent_path(), folders.home);
  EXPECT_EQ(folders.app_data.filename(), std::string(kAppIdentifier));
  EXPECT_EQ(folders.app_log, folders.app_local_data / "logs");
}

}  // namespace
}  // namespace plix::acl
