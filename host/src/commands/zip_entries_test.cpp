#include "commands/zip_entries.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "commands/test_zip.hpp"

namespace plix::commands {
namespace {

bool stays_inside(const std::vector<test::ZipEntry>& entries) {
  std::string zip = test::make_zip(entries);
  return zip_entries_stay_inside(std::span(reinterpret_cast<const std::uint8_t*>(zip.data()), zip.size()));
}

TEST(ZipEntries, OnlyEntriesInsideTheFolderPass) {
  struct Case {
    std::string name;
    std::uint32_t mode;
    bool inside;
  };
  const Case cases[] = {
      {"Setup.exe", 0100755, true},
      {"docs/readme..txt", 0100644, true},
      {"sub/", 040755, true},
      {"../evil.exe", 0100644, false},
      {"sub/../../evil.exe", 0100644, false},
      {"sub\\..\\..\\evil.exe", 0100644, false},
      {"..", 0100644, false},
      {"/etc/evil", 0100644, false},
      {"\\Windows\\evil.exe", 0100644, false},
      {"C:evil.exe", 0100644, false},
      {"C:/Windows/evil.exe", 0100644, false},
      {"setup.exe:stream", 0100644, false},
      {"link", 0120777, false},
      {"", 0100644, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stays_inside({{"ok.txt", "x"}, {c.name, "/etc/passwd", c.mode}}), c.inside) << c.name;
}

TEST(ZipEntries, UnreadableArchivesAreRefused) {
  std::string zip = test::make_zip({{"Setup.exe", "MZ"}});
  auto as_bytes = [](const std::string& s) {
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  EXPECT_TRUE(zip_entries_stay_inside(as_bytes(zip)));
  EXPECT_FALSE(zip_entries_stay_inside(as_bytes(zip.substr(0, zip.size() - 4))));
  EXPECT_FALSE(zip_entries_stay_inside(as_bytes("PK")));
  std::string wrong_offset = zip;
  wrong_offset[wrong_offset.size() - 6] = 0x7F;
  EXPECT_FALSE(zip_entries_stay_inside(as_bytes(wrong_offset)));
}

// Windows writes a link (a reparse point) as an entry made on MS-DOS or NTFS whose
// attributes carry FILE_ATTRIBUTE_REPARSE_POINT (0x400); a plain file carries "archive" (0x20).
TEST(ZipEntries, LinksMadeOnWindowsAreRefused) {
  struct Case {
    std::uint32_t made_on;
    std::uint32_t attributes;
    bool inside;
  };
  const Case cases[] = {
      {0, 0x20, true},     // a file, MS-DOS
      {10, 0x20, true},    // a file, NTFS
      {10, 0x10, true},    // a folder, NTFS
      {0, 0x420, false},   // a link, MS-DOS
      {10, 0x420, false},  // a link, NTFS
      {10, 0x430, false},  // a link to a folder (a junction), NTFS
  };
  for (const auto& c : cases) {
    test::ZipEntry entry{"Setup.exe", "MZ", 0, c.made_on, c.attributes};
    EXPECT_EQ(stays_inside({{"ok.txt", "x"}, entry}), c.inside)
        << c.made_on << " " << std::hex << c.attributes;
  }
}

// Update archives as Info-ZIP's zip writes them: every entry carries extra fields (time
// stamps, owner), and an archive may end with a comment. The check reads past both.
TEST(ZipEntries, ArchivesMadeByInfoZipPass) {
#ifdef _WIN32
  GTEST_SKIP() << "Info-ZIP's zip is run on the Linux build";
#else
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("plix-zip-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "docs");
  std::ofstream(folder / "Setup.exe", std::ios::binary) << "MZ";
  std::ofstream(folder / "docs/readme.txt") << "Release notes";
  const std::string in = "cd '" + folder.string() + "' && ";
  ASSERT_EQ(std::system((in + "zip -q -r plain.zip Setup.exe docs").c_str()), 0)
      << "zip is installed";
  ASSERT_EQ(std::system((in + "cp plain.zip commented.zip && printf 'PLIX CARDWRIGHT update\n' | "
                              "zip -q -z commented.zip")
                            .c_str()),
            0);
  auto bytes = [&](const char* name) {
    std::ifstream file(folder / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
  };
  const auto plain = bytes("plain.zip");
  const auto commented = bytes("commented.zip");
  // The archives show what they are made for: an extra field in the first entry of the
  // table, and a comment only in the second.
  auto u16 = [](const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
  };
  auto table = [&](const std::vector<std::uint8_t>& b) {
    std::size_t at = b.size() - 22;
    while (!(b[at] == 'P' && b[at + 1] == 'K' && b[at + 2] == 5 && b[at + 3] == 6)) --at;
    return at;
  };
  const std::size_t first = static_cast<std::size_t>(u16(plain, table(plain) + 16) |
                                                     (u16(plain, table(plain) + 18) << 16));
  ASSERT_GT(u16(plain, first + 30), 0) << "no extra field";
  ASSERT_EQ(u16(plain, table(plain) + 10), 3) << "three entries";
  ASSERT_EQ(u16(plain, table(plain) + 20), 0);
  ASSERT_GT(u16(commented, table(commented) + 20), 0) << "no comment";

  EXPECT_TRUE(zip_entries_stay_inside(plain));
  EXPECT_TRUE(zip_entries_stay_inside(commented));
  // The same archive with a link beside its files is still refused.
  ASSERT_EQ(
      std::system(
          (in + "ln -s /etc/passwd link && zip -q --symlinks linked.zip Setup.exe link").c_str()),
      0);
  EXPECT_FALSE(zip_entries_stay_inside(bytes("linked.zip")));
  fs::remove_all(folder);
#endif
}

}  // namespace
}  // namespace plix::commands
