/*
 * Checks the step that builds the application context on a separate thread with a large stack, and
 * how the process ends when that step fails. The first test looks at the thread from inside the
 * builder it passes in, the next two provoke a throwing builder and a refused stack size, and the
 * last runs the real executable through a shell. Each failure has to end with exit code 101 and a
 * message of its own.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "lib.hpp"

namespace plix::startup {
namespace {

shell::EmbeddedFiles no_files() { return shell::EmbeddedFiles({}); }

class StartupTest : public ::testing::Test {
 protected:
  // The threadsafe style starts the test binary afresh for each death test instead of only
  // forking, which matters here because the code under test creates threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StartupTest, BuildsTheContextOnItsOwnThreadWithAn8MiBStack) {
  std::string name;
  std::size_t stack = 0;
  pthread_t caller = pthread_self();
  bool other_thread = false;
  config::AppContext ctx =
      build_context_on_startup_thread(no_files(), [&](shell::EmbeddedFiles files) {
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        other_thread = !pthread_equal(caller, pthread_self());
        return config::build_app_context(std::move(files));
      });
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(name, "generated webho");  // the system keeps 15 characters of a thread name
  EXPECT_GE(stack, kStartupStackBytes);
  EXPECT_EQ(ctx.config.windows.at(0).label, "main");
}

TEST_F(StartupTest, AFailedContextBuildEndsWith101) {
  // The statement runs in a child process, so its exit does not end the test run. The pattern is
  // matched against the child's stderr.
  EXPECT_EXIT(
      build_context_on_startup_thread(no_files(),
                                      [](shell::EmbeddedFiles) -> config::AppContext {
                                        throw std::invalid_argument("version does not parse");
                                      }),
      ::testing::ExitedWithCode(101),
      "^the generated Webhost `Context` panicked during creation\n$");
}

TEST_F(StartupTest, AThreadThatCannotBeCreatedEndsWith101) {
  // A stack below the system's minimum cannot be given to a thread.
  EXPECT_EXIT(build_context_on_startup_thread(no_files(), config::build_app_context, 1),
              ::testing::ExitedWithCode(101),
              "fatal error: unable to create thread with 8MiB stack: Invalid argument");
}

// The real program without any display: the application cannot be built.
TEST_F(StartupTest, NoDisplayEndsTheProgramWith101) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" PLIX_EXECUTABLE "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string output;
  std::array<char, 512> buffer;
  // Reads to the end of the output before pclose, so the program cannot be stopped by a full or
  // closed pipe and its exit status stays its own.
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    output.append(buffer.data(), n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_NE(output.find("fatal error: error while running webhost application: cannot open the "
                        "display"),
            std::string::npos)
      << output;
}

}  // namespace
}  // namespace plix::startup
