/*
 * Exercises the platform layer against the real operating system: error texts, argument quoting,
 * program search, process starts and file operations, with some cases built for one OS only. The
 * process tests start a helper program and compare what it wrote to a marker file, whose path it
 * gets through an environment variable. Several tests change state of the whole process, such as
 * PATH or the current folder, so they cannot run side by side in one process.
 */
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/test_support.hpp"

namespace plix::platform {
namespace {

using test::TempFolder;

TEST(HostErrorString, SystemMessageThenCode) {
  auto codes = error_codes();
  for (int code : {codes.file_not_found, codes.path_not_found, codes.access_denied}) {
    std::string text = host_error_string(code);
    std::string suffix = " (os error " + std::to_string(code) + ")";
    // Stops the test before the subtraction below could wrap around on a text shorter than its
    // suffix.
    ASSERT_GT(text.size(), suffix.size());
    EXPECT_TRUE(text.ends_with(suffix)) << text;
    std::string message = text.substr(0, text.size() - suffix.size());
    EXPECT_FALSE(message.empty());
    // The system's message keeps no line end or trailing blank.
    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(message.back()))) << text;
    EXPECT_EQ(message.find('\n'), std::string::npos) << text;
  }
}

#ifdef _WIN32
// 0x2000FFFF is 536936447 in decimal, and the number must stand both in the fallback text and in
// the suffix. The error FormatMessageW itself returned is left open.
TEST(HostErrorString, CodeWithoutMessageNamesTheFailure) {
  // A made-up code in a facility that has no message table.
  EXPECT_TRUE(host_error_string(0x2000FFFF).starts_with(
      "OS Error 536936447 (FormatMessageW() returned error "))
      << host_error_string(0x2000FFFF);
  EXPECT_TRUE(host_error_string(0x2000FFFF).ends_with(") (os error 536936447)"));
}

TEST(HostErrorString, NtStatusCodesComeFromNtdll) {
  // STATUS_ACCESS_VIOLATION with the NT facility bit: NTDLL's message, the code as given.
  // Wine's NTDLL carries no message table, so only the form is certain here.
  const int code = 0x10000000 | static_cast<int>(0xC0000005);
  // The code is 0xD0000005, which is negative as an int, so the suffix reads "(os error
  // -805306363)".
  std::string text = host_error_string(code);
  EXPECT_TRUE(text.ends_with(" (os error " + std::to_string(code) + ")")) << text;
  EXPECT_GT(text.size(), std::string(" (os error )").size() + std::to_string(code).size());
}

// Backslashes are doubled only where a quote follows them. In the case of two backslashes before a
// quote, they become four and a fifth escapes the quote. A trailing backslash is doubled only when
// the argument gets quoted, since the closing quote then follows it. An empty argument needs its
// quotes, or it would vanish from the command line.
TEST(Quoting, EachArgumentReachesTheProgramAsOne) {
  struct Case {
    std::string arg, quoted;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"with blank", "\"with blank\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\a b\\", "\"C:\\a b\\\\\""},
      {"C:\\plain\\", "C:\\plain\\"},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"url.dll,FileProtocolHandler", "url.dll,FileProtocolHandler"},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_argument(c.arg), c.quoted) << c.arg;
  EXPECT_EQ(command_line("C:\\Program Files\\x.exe", {"a b", "c"}), "\"C:\\Program Files\\x.exe\" \"a b\" c");
}

TEST(FindProgram, SystemFolderWhenNotBesideTheHost) {
  auto found = find_program("rundll32.exe");
  ASSERT_TRUE(found) << found.error();
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  EXPECT_EQ(found.value(), std::string(system) + "\\rundll32.exe");
}

TEST(FindProgram, HostFolderComesFirstAndExeIsAdded) {
  auto found = find_program("plix_test_program");
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(std::filesystem::path(found.value()), test::own_folder() / "plix_test_program.exe");
}
#else
TEST(FindProgram, SearchesPathFolders) {
  TempFolder bin;
  std::filesystem::copy_file(test::test_program(), bin / "plix-found");
  // The relative entry and the empty one, which by POSIX custom means the current folder, come
  // before the folder that holds the program; the search must get past both.
  test::ScopedVariable path("PATH", "relative/bin::" + bin.path().string());
  auto found = find_program("plix-found");
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found.value(), bin / "plix-found");
}
#endif

TEST(FindProgram, NeverTheCurrentFolder) {
  TempFolder folder;
  std::string name = "plix-only-here.exe";
  std::filesystem::copy_file(test::test_program(), folder / name);
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  #ifdef _WIN32
  test::ScopedVariable path("PATH", ".;");
#else
  test::ScopedVariable path("PATH", ".:");
#endif
  auto found = find_program(name);
  // Restored before the assertions, because a failing ASSERT leaves the test at once and later
  // tests would run in the wrong folder.
  std::filesystem::current_path(previous);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), kProgramNotFound);
}

// Inside this namespace the fixture's name hides the interface, hence platform::Processes below.
// The order of the members matters: the marker path is built from the folder, and the variable
// from the marker path. Started programs inherit the variable.
class Processes : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string marker = folder / "marker.txt";
  test::ScopedVariable marker_variable{"PLIX_TEST_MARKER", marker};
  platform::Processes& processes = system_processes();
};

// The helper writes one argument a line, so the empty argument must show up as an empty line and
// not be lost.
TEST_F(Processes, ArgumentsArriveUnchanged) {
  std::vector<std::string> args{"two words", "", "say \"hi\"", "trailing\\", "C:\\a b\\", "ünï"};
  auto ran = processes.run({test::test_program(), args, true, {}}, std::chrono::seconds(30));
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran.value(), 0);
  std::string expected;
  for (const auto& arg : args) expected += arg + "\n";
  EXPECT_EQ(test::read_all(marker), expected);
}

TEST_F(Processes, StartDoesNotWaitAndPassesArguments) {
  auto started = processes.start({test::test_program(), {"a b"}, true, {}});
  ASSERT_TRUE(started) << started.error();
  // start returns without waiting, so the marker may not exist yet and has to be waited for.
  EXPECT_EQ(test::wait_for_file(marker), "a b\n");
}

TEST_F(Processes, RunAnswersExitCodeAndExtraVariables) {
  // The helper is told to exit with 7 and to echo PLIX_VALUE, which it writes after a "=". The
  // quotes and "$c" must arrive untouched, as no shell reads them.
  Launch launch{test::test_program(), {}, true, {{"PLIX_TEST_EXIT", "7"}, {"PLIX_TEST_ECHO", "PLIX_VALUE"}, {"PLIX_VALUE", "a \"b\" $c"}}};
  auto ran = processes.run(launch, std::chrono::seconds(30));
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran.value(), 7);
  EXPECT_EQ(test::read_all(marker), "=a \"b\" $c\n");
}

// The helper is told to sleep 20 seconds against a limit of 300 ms; returning within 10 shows that
// it was not waited for. A timeout comes back as a successful result holding kRunTimedOut, not as
// an error.
TEST_F(Processes, RunPastItsLimitIsEnded) {
  Launch launch{test::test_program(), {}, true, {{"PLIX_TEST_SLEEP_MS", "20000"}}};
  auto begin = std::chrono::steady_clock::now();
  auto ran = processes.run(launch, std::chrono::milliseconds(300));
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran.value(), kRunTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

TEST_F(Processes, StartFailures) {
  struct Case {
    Launch launch;
    std::string error;
  };
  // A bare name fails in the search with the fixed text, while a path goes to the system and
  // brings its error code. The strings with NUL give their length, since a plain literal would be
  // cut at the NUL. start and run must report the same error.
  const Case cases[] = {
      {{"plix-no-such-program", {}, true, {}}, std::string(kProgramNotFound)},
      {{folder / "missing.exe", {}, true, {}}, host_error_string(error_codes().file_not_found)},
      {{test::test_program(), {std::string("a\0b", 3)}, true, {}}, std::string(kNulInArgument)},
      {{std::string("x\0y", 3), {}, true, {}}, std::string(kNulInArgument)},
  };
  for (const auto& c : cases) {
    auto started = processes.start(c.launch);
    ASSERT_FALSE(started) << c.launch.program;
    EXPECT_EQ(started.error(), c.error);
    auto ran = processes.run(c.launch, std::chrono::seconds(5));
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error(), c.error);
  }
}

TEST(Files, RenameReplacesAndListingShowsTopLevel) {
  TempFolder folder;
  test::write_all(folder / "a", "new");
  test::write_all(folder / "b", "old");
  ASSERT_TRUE(rename_file(folder / "a", folder / "b"));
  EXPECT_EQ(test::read_all(folder / "b"), "new");
  ASSERT_TRUE(create_folders(folder / "x/y"));
  auto listed = list_folder(folder.path().string());
  ASSERT_TRUE(listed);
  auto names = listed.value();
  // The system lists in an order of its own, so the names are sorted before comparing. "y" must
  // not appear, being one level down.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "x"}));
  EXPECT_EQ(file_size(folder / "b"), 3u);
  EXPECT_FALSE(file_size(folder / "x"));
  EXPECT_TRUE(is_folder(folder / "x"));
  auto missing = list_folder(folder / "nope");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), host_error_string(error_codes().path_not_found));
}

}  // namespace
}  // namespace plix::platform
