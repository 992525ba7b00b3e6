#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "path_scope.hpp"
#include "result.hpp"

namespace plix::commands {

// What every command body needs besides its arguments.
struct Context {
  const PathScope& scope;
};

// The host commands the page calls by name; one function per command. The dispatcher
// takes and checks the arguments before calling them.
Result<void> save_file(const Context& ctx, const std::string& path,
                       const std::vector<std::uint8_t>& content);
Result<void> save_text_file(const Context& ctx, const std::string& path,
                            const std::string& content);
Result<std::string> read_text_file(const Context& ctx, const std::string& path);
Result<void> reveal_in_folder(const Context& ctx, const std::string& path);
Result<void> open_browser_url(const Context& ctx, const std::string& url);
// Ends the process with exit code 0 once the installer has started.
Result<void> install_downloaded_exe(const Context& ctx, const std::string& path);
// Blocks for the whole download; the dispatcher runs it on a worker thread. Ends the
// process with exit code 0 once the installer has started.
Result<void> download_and_run_installer(const Context& ctx, const std::string& url);

}  // namespace plix::commands
