#include "commands/commands.hpp"

// Placeholder bodies until the command implementations land.
namespace plix::commands {
namespace {
const char* kPending = "not supported on this platform";
}

Result<void> save_file(const Context&, const std::string&, const std::vector<std::uint8_t>&) {
  return Result<void>::failure(kPending);
}
Result<void> save_text_file(const Context&, const std::string&, const std::string&) {
  return Result<void>::failure(kPending);
}
Result<std::string> read_text_file(const Context&, const std::string&) {
  return Result<std::string>::failure(kPending);
}
Result<void> reveal_in_folder(const Context&, const std::string&) {
  return Result<void>::failure(kPending);
}
Result<void> open_browser_url(const Context&, const std::string&) {
  return Result<void>::failure(kPending);
}
Result<void> install_downloaded_exe(const Context&, const std::string&) {
  return Result<void>::failure(kPending);
}
Result<void> download_and_run_installer(const Context&, const std::string&) {
  return Result<void>::failure(kPending);
}

}  // namespace plix::commands
