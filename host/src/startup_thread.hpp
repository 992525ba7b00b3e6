#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "result.hpp"

namespace plix::startup {

// Runs `work` on a new thread with the given stack size and name, and waits for it. The error
// is the system's description when the thread cannot be created; otherwise the value says
// whether `work` finished normally (false: it ended by throwing).
Result<bool> run_on_thread(std::string_view name, std::size_t stack_bytes,
                           const std::function<void()>& work);

}  // namespace plix::startup
