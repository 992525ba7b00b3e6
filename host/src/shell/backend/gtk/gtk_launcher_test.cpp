/*
 * Writes small sample files into a temporary tree and checks, one by one, whether runs_when_opened
 * counts each as something that opening would run. Harmless samples must come out false, so
 * refusing everything would fail too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "acl/testing.hpp"
#include "shell/native_services.hpp"

namespace plix::shell {
namespace {

// What the default handler would do with a file goes by the type the system gives it, not by
// the name the page chose.
TEST(RunsWhenOpened, GoesByTheTypeTheSystemGivesTheFile) {
  acl::testing::TempTree tree;
  // The same bytes go under several names; "launcher" has no extension, so only its content can
  // give it away.
  const std::string entry = "[Desktop Entry]\nType=Application\nName=x\nExec=id\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool runs;
  } cases[] = {
      {"card.desktop", entry, true},
      {"card.kdelnk", entry, true},
      {"card.desktop.", entry, true},
      {"launcher", entry, true},
      {"card.txt.desktop", entry, true},
      {"script", "#!/bin/sh\nid\n", true},
      {"install.sh", "id\n", true},
      {"photo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
      {"photo.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10), false},
      {"cards.pdf", "%PDF-1.4\n", false},
      {"sheet.csv", "Name,Roll\nAsha,1\n", false},
      {"notes.txt", "Class 10 photos, taken in June\n", false},
      {"template.json", "{\"a\": 1}\n", false},
  };
  for (const Case& c : cases) {
    tree.write(std::string("home/Documents/") + c.name, c.bytes);
    EXPECT_EQ(runs_when_opened(tree.at(std::string("home/Documents/") + c.name)), c.runs)
        << c.name;
  }
  // No file information can be read here, and a type that cannot be told counts as running.
  EXPECT_TRUE(runs_when_opened(tree.at("home/Documents/missing"))) << "a file that is not there";
}

}  // namespace
}  // namespace plix::shell
