#include "commands/zip_entries.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace plix::commands
