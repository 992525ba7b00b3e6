/*
 * Runs a callable to its end on a new thread whose stack size the caller picks, once with the
 * Windows API and once with POSIX threads. A Work on the caller's stack carries the callable and
 * its outcome; waiting for the thread before returning keeps that object alive and lets the plain
 * bool be read without a lock.
 */
#include "startup_thread.hpp"

#include <cstring>
#include <exception>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace plix::startup {
namespace {

struct Work {
  const std::function<void()>& run;
  std::string name;
  bool finished = false;
};

void run_guarded(Work& work) {
  // An exception that left the thread's entry function would end the whole process. It is dropped
  // here, so the caller learns that the work threw but not what.
  try {
    work.run();
    work.finished = true;
  } catch (...) {
    work.finished = false;
  }
}

}  // namespace

#ifdef _WIN32

Result<bool> run_on_thread(std::string_view, std::size_t stack_bytes,
                           const std::function<void()>& work) {
  Work state{work, {}};
  HANDLE thread = CreateThread(
      nullptr, stack_bytes,
      [](LPVOID data) -> DWORD {
        run_guarded(*static_cast<Work*>(data));
        return 0;
      },
      &state, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) {
    return Result<bool>::failure("os error " + std::to_string(GetLastError()));
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return state.finished;
}

#else

Result<bool> run_on_thread(std::string_view name, std::size_t stack_bytes,
                           const std::function<void()>& work) {
  // The system keeps at most 15 characters of a thread's name.
  Work state{work, std::string(name.substr(0, 15))};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread{};
  // These calls return their error instead of setting errno. A stack size of 1 gives EINVAL here,
  // and no thread is created.
  if (error == 0) {
    error = pthread_create(
        &thread, &attributes,
        [](void* data) -> void* {
          auto& work = *static_cast<Work*>(data);
          pthread_setname_np(pthread_self(), work.name.c_str());
          run_guarded(work);
          return nullptr;
        },
        &state);
  }
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    return Result<bool>::failure(std::string(std::strerror(error)) + " (os error " +
                                 std::to_string(error) + ")");
  }
  pthread_join(thread, nullptr);
  return state.finished;
}

#endif

}  // namespace plix::startup
