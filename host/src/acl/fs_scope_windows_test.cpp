// The file-system scope's reading of Windows paths: drives and shares, "." and "..", names in
// either case, and what it refuses; names that are not ASCII, from the page's text to the
// system's UTF-16 path and back; and the known folders, which are the shell's.
#include <gtest/gtest.h>

#include "acl/fs_scope.hpp"
#include "acl/known_folders.hpp"
#include "acl/path_match.hpp"
#include "path_text.hpp"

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

// A user's folder, a card folder and a photo named as people name them: each reaches the system
// as its UTF-16 name and comes back to the page as the same text.
struct NamedCase {
  std::string text;    // the name as the page writes it (UTF-8)
  std::wstring wide;   // the name as Windows holds it
};

const NamedCase kNames[] = {
    {"Ann", L"Ann"},
    {"J\u00fcrgen", L"J\u00fcrgen"},
    {"\u738b\u82b3", L"\u738b\u82b3"},
    {"Zo\u00eb.jpg", L"Zo\u00eb.jpg"},
    {"Klasse 7\u00e4", L"Klasse 7\u00e4"},
    {"\U0001F4F8 photos", L"\U0001F4F8 photos"},
};

TEST(WindowsNames, PageTextBecomesTheUtf16PathAndComesBackUnchanged) {
  for (const auto& [name, wide] : kNames) {
    const std::string text = "C:\\Users\\" + name + "\\Documents\\" + name;
    auto resolved = resolve_real_path(text);
    ASSERT_TRUE(resolved) << text << ": " << resolved.error();
    EXPECT_EQ(resolved.value().native(), L"C:\\Users\\" + wide + L"\\Documents\\" + wide) << text;
    EXPECT_EQ(resolved.value().filename().native(), wide) << text;
    EXPECT_EQ(path_to_text(path_string(resolved.value())), text);
    EXPECT_EQ(path_string(native_path(name)), name);
  }
}

TEST(WindowsNames, TheScopeMatchesTheShellsFolderByItsName) {
  for (const auto& [name, wide] : kNames) {
    KnownFolders folders;
    // As SHGetKnownFolderPath gives it.
    folders.document = std::filesystem::path(L"C:\\Users\\" + wide + L"\\Documents");
    FsScope scope(ScopeSet{{ScopeEntry::path("$DOCUMENT/**")}, {}}, folders);
    const std::string inside = "C:\\Users\\" + name + "\\Documents\\Klasse 7\u00e4\\" + name;
    auto checked = scope.checked_path(inside);
    ASSERT_TRUE(checked) << inside << ": " << checked.error();
    EXPECT_EQ(checked.value(), inside);
    EXPECT_TRUE(scope.check("C:\\Users\\" + name + "\\Desktop\\a.png")) << name;
    EXPECT_TRUE(scope.check("C:\\Users\\" + name + "x\\Documents\\a.png")) << name;
    EXPECT_TRUE(scope.holds_entry(scope.resolve(inside).value().parent_path(), name)) << name;
  }
  // Near names are other names.
  KnownFolders folders;
  folders.document = std::filesystem::path(L"C:\\Users\\J\u00fcrgen\\Documents");
  FsScope scope(ScopeSet{{ScopeEntry::path("$DOCUMENT/**")}, {}}, folders);
  for (const char* other : {"C:\\Users\\Jurgen\\Documents\\a.png", "C:\\Users\\J\u00c3\u00bcrgen\\Documents\\a.png"}) {
    auto refused = scope.check(other);
    ASSERT_TRUE(refused) << other;
    EXPECT_EQ(*refused, std::string("forbidden path: ") + other);
  }
}

// A lone surrogate is a Windows name no text holds: it travels as the bytes of its WTF-8, each
// carried as on Linux, and comes back to the same name. Text that names no Windows path is refused.
TEST(WindowsNames, ALoneSurrogateIsCarriedAndBytesNoNameHasAreRefused) {
  std::wstring odd = L"C:\\Users\\Ann\\Documents\\a";
  odd.push_back(static_cast<wchar_t>(0xD800));
  odd += L"b.png";
  const std::string text = path_to_text(path_string(std::filesystem::path(odd)));
  EXPECT_EQ(text.find('\xED'), std::string::npos) << "a surrogate is no UTF-8";
  auto back = resolve_real_path(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back.value().native(), odd);
  // U+10FF80 carries byte 0x80, which is no part of any name's WTF-8; a pair is one character,
  // never two surrogates one after the other.
  for (const std::string& carried : {std::string("\U0010FF80"), path_to_text("\xED\xA0\xBD\xED\xB3\xB8")}) {
    auto refused = resolve_real_path("C:\\Users\\Ann\\" + carried + ".png");
    ASSERT_FALSE(refused) << carried;
    EXPECT_EQ(refused.error(), "path is not a Windows file name");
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
