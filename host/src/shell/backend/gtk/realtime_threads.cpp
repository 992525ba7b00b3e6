/*
 * Walks this process's own thread list in /proc and moves threads found under a real-time policy
 * to SCHED_OTHER, counting the changes that succeed.
 */
#include "shell/backend/gtk/realtime_threads.hpp"

#include <sched.h>
#include <sys/types.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace plix::shell::gtk {

int end_realtime_threads() {
  int ended = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const std::string name = entry.path().filename().string();
    pid_t thread = 0;
    if (std::from_chars(name.data(), name.data() + name.size(), thread).ec != std::errc()) continue;
    const int policy = sched_getscheduler(thread);
    if (policy < 0) continue;  // ended meanwhile
    // The kernel reports this flag inside the policy value; left in, SCHED_RR would match neither
    // comparison.
    const int kind = policy & ~SCHED_RESET_ON_FORK;
    if (kind != SCHED_FIFO && kind != SCHED_RR) continue;
    // SCHED_OTHER accepts only priority 0.
    sched_param normal{};
    if (sched_setscheduler(thread, SCHED_OTHER, &normal) == 0) ++ended;
  }
  return ended;
}

}  // namespace plix::shell::gtk
