/*
 * Queues functions from any thread in a locked deque and runs them when the window gets a posted
 * message. A task is queued before the handle is read, and a new handle is stored before its
 * wake-up is posted, so a task queued around that moment still has a message posted for it. String
 * conversion and freeing sit beside this.
 */
#include "shell/backend/win32/win32_support.hpp"

#include "platform/platform.hpp"

#include <objbase.h>

#include <cstdlib>
#include <deque>
#include <mutex>

namespace plix::shell::win32 {
namespace {

std::mutex tasks_lock;
std::deque<std::function<void()>> tasks;
std::atomic<HWND> window{nullptr};

}  // namespace

std::wstring wide(std::string_view text) { return platform::wide_text(text); }

std::string utf8(std::wstring_view text) { return platform::utf8_text(text); }

std::string take(LPWSTR text) {
  if (!text) return {};
  std::string out = utf8(text);
  CoTaskMemFree(text);
  return out;
}

void post_task(std::function<void()> task) {
  {
    std::lock_guard guard(tasks_lock);
    tasks.push_back(std::move(task));
  }
  if (HWND target = window.load()) PostMessageW(target, kTaskMessage, 0, 0);
}

HWND main_window() { return window.load(); }

void set_main_window(HWND handle) {
  window.store(handle);
  if (handle) PostMessageW(handle, kTaskMessage, 0, 0);
}

void run_tasks() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard guard(tasks_lock);
      if (tasks.empty()) return;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    // Runs with the lock released, so a task may itself call post_task.
    task();
  }
}

bool messages_to_stderr() {
  const char* value = std::getenv("PLIX_MESSAGES_TO_STDERR");
  // Set but empty counts as unset.
  return value && *value;
}

}  // namespace plix::shell::win32
