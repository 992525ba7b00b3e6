/*
 * Sends hand-made calls through dispatch_command and checks whether they were handled, what was
 * answered and on which thread. The dispatch helper turns the callback style of Reply into a plain
 * return value by waiting for the answer, so a test reads the same for commands that answer at
 * once and for the installer task. DispatchTest gives its tests a folder of their own, where file
 * commands really write, so a missing or present target file shows whether a command ran.
 */
#include "dispatch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace plix {
namespace {

using nlohmann::json;
using namespace std::string_literals;
namespace fs = std::filesystem;

class AllowAll final : public PathScope {
 public:
  // An empty optional raises no objection to the path, which lets the file commands work in the
  // test folder.
  std::optional<std::string> check(std::string_view) const override { return std::nullopt; }
};

struct Outcome {
  bool handled = false;
  // Stays empty until the reply is used. The flag tells success from failure; the text is JSON
  // after a success and the plain message after a failure.
  std::optional<std::pair<bool, std::string>> answer;
  std::thread::id answered_on;
};

// Runs one call through the dispatcher and waits (briefly) for its answer.
Outcome dispatch(const std::string& name, std::variant<json, std::vector<std::uint8_t>> payload) {
  // Shared with the reply's callback, which holds its own references. An answer that arrives after
  // the wait below has given up still finds the mutex and the outcome alive.
  auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
  auto outcome = std::make_shared<Outcome>();
  shell::Reply reply([state, outcome](bool ok, std::string text) {
    std::lock_guard guard(state->first);
    outcome->answer = {ok, std::move(text)};
    outcome->answered_on = std::this_thread::get_id();
    state->second.notify_all();
  });
  shell::HostCommandCall call{name, std::move(payload), reply, "main",
                              std::make_shared<AllowAll>()};
  bool handled = dispatch_command(call);
  // Locked only after dispatch_command has returned. Most commands answer on this very thread, and
  // the callback takes the same mutex, which is not recursive, so holding it during the call would
  // deadlock.
  std::unique_lock guard(state->first);
  if (handled) {
    // The condition is tested before sleeping, so an answer given during dispatch_command is seen
    // at once and its notification is not missed. Calls that were not handled skip the wait, as no
    // answer is coming and each would cost five seconds.
    state->second.wait_for(guard, std::chrono::seconds(5),
                           [&] { return outcome->answer.has_value(); });
  }
  // Copied while the lock is held, because a late answer may still write to the shared outcome.
  Outcome result = *outcome;
  result.handled = handled;
  return result;
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, which keeps the tests of this fixture out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("plix-dispatch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left, since several tests depend on the
    // target file not existing at the start.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    target_ = (dir_ / "out.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string target_;
};

TEST_F(DispatchTest, NamesMatchExactly) {
  for (const char* name : {"Save_file", "save_file ", "savefile", "SAVE_FILE", "", "plugin"}) {
    // The arguments would be valid for save_file, so a name that matched too loosely would create
    // the file, and the check after the loop would notice.
    Outcome out = dispatch(name, json{{"path", target_}, {"content", json::array()}});
    EXPECT_FALSE(out.handled) << name;
    EXPECT_FALSE(out.answer) << "an unknown name is left for the bridge to answer: " << name;
  }
  EXPECT_FALSE(fs::exists(target_));
}

TEST_F(DispatchTest, ArgumentErrorsComeBeforeAnyCommandRuns) {
  auto args_error = [](const char* key, const char* command, const std::string& why) {
    return "invalid args `"s + key + "` for command `" + command + "`: " + why;
  };
  struct Case {
    const char* command;
    std::variant<json, std::vector<std::uint8_t>> payload;
    std::string error;
  };
  const std::string path = target_;
  // In these braces a list of pairs that start with a string becomes a JSON object, and a list
  // such as {1, 256} becomes an array. In that case 1 is accepted and the message names 256, the
  // first element out of range.
  const Case cases[] = {
      {"save_file", json::object(),
       args_error("path", "save_file", "command save_file missing required key path")},
      // `content` is not looked at while `path` is missing.
      {"save_file", json{{"content", "wrong"}},
       args_error("path", "save_file", "command save_file missing required key path")},
      {"save_file", json{{"path", path}, {"content", {1, 256}}},
       args_error("content", "save_file", "invalid value: integer `256`, expected u8")},
      {"save_file", json{{"path", path}, {"content", {-1}}},
       args_error("content", "save_file", "invalid value: integer `-1`, expected u8")},
      {"save_file", json{{"path", path}, {"content", {1.5}}},
       args_error("content", "save_file", "invalid type: floating point `1.5`, expected u8")},
      {"save_file", json{{"path", path}, {"content", "abc"}},
       args_error("content", "save_file", "invalid type: string \"abc\", expected a sequence")},
      {"save_text_file", json{{"path", path}, {"content", 5}},
       args_error("content", "save_text_file", "invalid type: integer `5`, expected a string")},
      {"save_text_file", json{{"path", 5}, {"content", "x"}},
       args_error("path", "save_text_file", "invalid type: integer `5`, expected a string")},
      {"read_text_file", json::array(),
       args_error("path", "read_text_file", "command read_text_file missing required key path")},
      {"read_text_file", std::vector<std::uint8_t>{1, 2},
       args_error("path", "read_text_file",
                  "command read_text_file expected a value for key path but the IPC call used a "
                  "bytes payload")},
      {"reveal_in_folder", json{{"path", true}},
       args_error("path", "reveal_in_folder", "invalid type: boolean `true`, expected a string")},
      {"open_browser_url", json{{"url", nullptr}},
       args_error("url", "open_browser_url", "invalid type: null, expected a string")},
      {"install_downloaded_exe", json{{"path", json::object()}},
       args_error("path", "install_downloaded_exe", "invalid type: map, expected a string")},
      {"install_downloaded_exe", json{{"path", {"a"}}},
       args_error("path", "install_downloaded_exe", "invalid type: sequence, expected a string")},
      {"download_and_run_installer", json{{"href", "https://x"}},
       args_error("url", "download_and_run_installer",
                  "command download_and_run_installer missing required key url")},
  };
  for (const auto& c : cases) {
    Outcome out = dispatch(c.command, c.payload);
    EXPECT_TRUE(out.handled) << c.command;
    // An assertion, not an expectation: the next lines dereference the answer, so the test has to
    // stop when there is none.
    ASSERT_TRUE(out.answer) << c.command;
    EXPECT_FALSE(out.answer->first) << c.command;
    EXPECT_EQ(out.answer->second, c.error);
    EXPECT_FALSE(fs::exists(target_)) << "nothing may be written: " << c.command;
  }
}

TEST_F(DispatchTest, InstallerTaskAnswersFromAWorkerThread) {
  // Without a url the task rejects the call before any download starts, so the test needs no
  // network and still shows where the answer comes from.
  Outcome out = dispatch("download_and_run_installer", json::object());
  ASSERT_TRUE(out.handled);
  ASSERT_TRUE(out.answer);
  EXPECT_NE(out.answered_on, std::this_thread::get_id());
}

TEST_F(DispatchTest, RunsTheCommandAndAnswersItsValue) {
  // Creates an empty file, so that reading it is a success with empty text and not a failure. The
  // extra key in the next call shows that unknown arguments are ignored.
  std::ofstream(target_).close();
  Outcome empty = dispatch("read_text_file", json{{"path", target_}, {"extra", 1}});
  ASSERT_TRUE(empty.answer);
  // A success carries JSON text, so an empty string arrives as two quotation marks, and a command
  // without a value arrives as null further down.
  EXPECT_EQ(*empty.answer, std::make_pair(true, "\"\""s));

  Outcome saved =
      dispatch("save_text_file", json{{"path", target_}, {"content", "Ärger\r\n"}, {"x", {}}});
  ASSERT_TRUE(saved.answer);
  EXPECT_EQ(*saved.answer, std::make_pair(true, "null"s));
  Outcome read = dispatch("read_text_file", json{{"path", target_}});
  ASSERT_TRUE(read.answer);
  // Parsed before comparing, because the answer holds the quoted and escaped form. The umlaut and
  // the CR LF pair must survive the round trip unchanged.
  EXPECT_EQ(json::parse(read.answer->second), "Ärger\r\n");

  // Covers both ends of the byte range. A size of 3 shows that the zero did not end the content
  // and that the longer text saved before was replaced, not added to.
  Outcome bytes = dispatch("save_file", json{{"path", target_}, {"content", {0, 255, 65}}});
  ASSERT_TRUE(bytes.answer);
  EXPECT_TRUE(bytes.answer->first) << bytes.answer->second;
  EXPECT_EQ(fs::file_size(target_), 3u);
}

TEST_F(DispatchTest, CommandFailuresAreAnsweredAsErrors) {
  Outcome missing = dispatch("read_text_file", json{{"path", (dir_ / "missing.txt").string()}});
  ASSERT_TRUE(missing.answer);
  EXPECT_FALSE(missing.answer->first);
  // Only the presence of a message is checked, not its wording.
  EXPECT_FALSE(missing.answer->second.empty());
}

TEST(DispatchOnce, ForwardsTheCall) {
  bool answered = false;
  // Capturing a local by reference works here because both calls below are finished before the
  // test returns; neither starts a task.
  shell::Reply reply([&](bool, std::string) { answered = true; });
  EXPECT_FALSE(dispatch_command_once({"nope", json::object(), reply, "main", nullptr}));
  // The null scope does not matter: the missing path is rejected before context_of is reached.
  EXPECT_TRUE(dispatch_command_once({"read_text_file", json::object(), reply, "main", nullptr}));
  EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace plix
