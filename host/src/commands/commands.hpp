#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "path_scope.hpp"
#include "platform/platform.hpp"
#include "result.hpp"

namespace plix::commands {

// What every command body needs besides its arguments. The host passes
// `Context{scope, plix::platform::system_processes()}`; tests pass a fake for processes.
// Where installers may be downloaded from: the hosts of the self-update settings.
struct InstallerSources {
  std::vector<std::string> hosts;
};

struct Context {
  const PathScope& scope;
  platform::Processes& processes;
  // No sources: nothing is downloaded.
  const InstallerSources* sources = nullptr;
};

// The host's own installer sources, set once at start-up from the self-update settings.
void set_installer_sources(InstallerSources sources);
const InstallerSources& installer_sources();
// The host of an https address that every address reader reads alike: "https://Host:443/x"
// -> "host". No value for any other address, nor for one holding user info ("a@b"), escapes
// in its host, a backslash, a space, a control character or a byte beyond ASCII.
std::optional<std::string> download_host(std::string_view url);
// download_host's host, or empty.
std::string host_of(std::string_view url);

// Fixed answers of the installer command.
inline constexpr std::string_view kDownloadFailed =
    "Download failed from server. Please verify the setup file is uploaded to the server.";
inline constexpr std::string_view kDownloadInvalid = "Downloaded file is invalid or empty.";
inline constexpr std::string_view kDownloadNotExecutable =
    "Downloaded file is not a valid Windows executable. The setup file might not be properly "
    "uploaded on the server.";
inline constexpr std::string_view kExtractorNotStarted = "PowerShell failed to extract update zip archive.";
inline constexpr std::string_view kExtractFailed = "Failed to extract update zip archive.";
inline constexpr std::string_view kNoInstallerInZip =
    "Could not find installer .exe inside downloaded update zip.";
inline constexpr std::string_view kLaunchFailedPrefix = "Failed to launch installer: ";
// The refusal of a download from a host that is none of the update servers.
inline constexpr std::string_view kNotUpdateServerPrefix = "download refused: not an update server: ";
// The refusal of a download address that address readers could read apart.
inline constexpr std::string_view kUnclearAddressPrefix =
    "download refused: the address can be read as more than one server: ";
// The refusal of an installer outside the installer work folder.
inline constexpr std::string_view kOutsideWorkFolderPrefix =
    "the installer is outside the installer work folder: ";
// The refusal of a file saved to a path ending in a separator.
inline constexpr std::string_view kNamesAFolderPrefix = "cannot save a file: the path names a folder: ";
// The refusal of `open_browser_url` for a value that is not a web address.
inline constexpr std::string_view kNotWebAddressPrefix = "not a web address: ";

// Names inside the installer work folder.
inline constexpr std::string_view kDownloadName = "PLIX_CARDWRIGHT_Download.tmp";
inline constexpr std::string_view kSetupName = "PLIX_CARDWRIGHT_Setup.exe";
inline constexpr std::string_view kZipName = "PLIX_CARDWRIGHT_Update.zip";
inline constexpr std::string_view kExtractedName = "PLIX_Update_Extracted";

// The largest file `read_text_file` reads: its text goes to the page in one answer.
inline constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

// A download counts only above this size.
inline constexpr std::uint64_t kMinimumDownloadBytes = 100'000;
// How long one download attempt or the extraction may take before it counts as failed,
// so that a stalled server cannot hold the task for ever.
inline constexpr std::chrono::milliseconds kOutsideProgramLimit = std::chrono::minutes(10);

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

// The folder the installer is downloaded into, worked out anew on every call.
std::string installer_work_dir();

bool is_valid_utf8(std::string_view text);

}  // namespace plix::commands
