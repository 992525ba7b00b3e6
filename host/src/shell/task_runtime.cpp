#include <exception>
#include <thread>

#include "shell/command_call.hpp"

namespace plix::shell {

// Each task gets a thread of its own: the host runs at most a few long tasks (an installer
// download) at a time, and each answers its own call through its reply channel.
void spawn_task(std::function<void()> task) {
  std::thread([task = std::move(task)] {
    try {
      task();
    } catch (const std::exception&) {
      // The task's reply channel, released here unanswered, rejects its call.
    }
  }).detach();
}

}  // namespace plix::shell
