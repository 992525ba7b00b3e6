#pragma once

#include <cstddef>
#include <functional>
#include <source_location>
#include <string_view>

#include "config/app_config.hpp"
#include "shell/embedded_files.hpp"

namespace plix {

// The program's entry: does nothing but call `run_host`.
void host_main();
// Assembles the application and runs its event loop until the window is closed.
void run_host();

namespace startup {

inline constexpr std::size_t kStartupStackBytes = 8u * 1024u * 1024u;
inline constexpr std::string_view kStartupThreadName = "generated webhost context creation";
inline constexpr int kStartupFailureExitCode = 101;

using ContextBuilder = std::function<config::AppContext(shell::EmbeddedFiles)>;

// Builds the application context on a thread of its own with the given stack and waits for it.
// Ends the process with exit code 101 when the thread cannot be created or the build fails.
config::AppContext build_context_on_startup_thread(
    shell::EmbeddedFiles files, const ContextBuilder& build = config::build_app_context,
    std::size_t stack_bytes = kStartupStackBytes);

// Writes the message with the place it was raised to the standard error stream and ends the
// process with exit code 101.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

}  // namespace startup
}  // namespace plix
