#include "shell/backend/gtk/realtime_threads.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plix::shell::gtk {
namespace {

// A thread made real-time, as WebKit makes its message threads, runs under the normal policy
// once the window has looked; a thread already under it is left as it is.
TEST(RealtimeThreads, ARealtimeThreadIsPutBackUnderTheNormalPolicy) {
  std::mutex lock;
  std::condition_variable changed;
  bool done = false;
  pid_t id = 0;
  std::thread waiting([&] {
    std::unique_lock guard(lock);
    id = gettid();
    changed.notify_all();
    changed.wait(guard, [&] { return done; });
  });
  {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return id != 0; });
  }
  auto finish = [&] {
    {
      std::lock_guard guard(lock);
      done = true;
    }
    changed.notify_all();
    waiting.join();
  };
  sched_param realtime{};
  realtime.sched_priority = 5;
  if (pthread_setschedparam(waiting.native_handle(), SCHED_RR, &realtime) != 0) {
    finish();
    GTEST_SKIP() << "this user may not make a thread real-time";
  }
  EXPECT_EQ(end_realtime_threads(), 1);
  // Asked of the system: the thread library keeps its own copy of what it last set.
  EXPECT_EQ(sched_getscheduler(id), SCHED_OTHER);
  EXPECT_EQ(end_realtime_threads(), 0);
  finish();
}

}  // namespace
}  // namespace plix::shell::gtk
