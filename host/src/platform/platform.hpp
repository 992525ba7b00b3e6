#pragma once

// The one layer between the host commands and the operating system. Everything here
// has one implementation per OS (windows.cpp, posix.cpp) with the same behaviour and
// the same fixed texts; the commands above it are portable.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.hpp"

namespace plix::platform {

// Fixed host error strings of failures that carry no operating-system code.
inline constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";
inline constexpr std::string_view kProgramNotFound = "program not found";
#ifdef _WIN32
inline constexpr std::string_view kNulInPath = "strings passed to WinAPI cannot contain NULs";
#else
inline constexpr std::string_view kNulInPath = "paths cannot contain NUL bytes";
#endif
inline constexpr std::string_view kNulInArgument = "nul byte found in provided data";

// The system's OS error codes the commands' callers meet most, named so that tests and
// callers need no #ifdef.
struct ErrorCodes {
  int file_not_found;
  int path_not_found;
  int access_denied;
};
ErrorCodes error_codes();

// The host error string of an operating-system error code: the system's message, then
// " (os error <code>)".
std::string host_error_string(int os_code);

inline bool contains_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The exit code `Processes::run` answers for a run it had to end at its time limit.
inline constexpr int kRunTimedOut = -1;

// Whole-file and folder operations. Paths are UTF-8; relative paths are taken from the
// process's current folder. A path holding NUL fails with kNulInPath before any system
// call; every other failure with the host error string.
Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes);
Result<std::vector<std::uint8_t>> read_file(const std::string& path);
Result<void> create_folders(const std::string& path);
// The file operations behind the page's file commands, on a path the file-system scope has
// resolved and let through. The file is written whole or not at all (a new file beside it,
// renamed over it). On POSIX the target is reached from the root without following any link,
// so that a folder swapped for a link after the check fails the operation instead of leading
// out of the scope. A file larger than `max_bytes` is not read.
Result<void> replace_checked_file(const std::string& path, std::span<const std::uint8_t> bytes);
Result<std::vector<std::uint8_t>> read_checked_file(const std::string& path, std::size_t max_bytes);
Result<void> remove_file(const std::string& path);
Result<void> remove_tree(const std::string& path);
// Removes the file `path`, which lies inside `folder`, reaching it from the folder without
// following any link on the way: a link in the folder cannot lead the removal elsewhere.
Result<void> remove_file_beneath(const std::string& folder, const std::string& path);
// Replaces a file of the target name.
Result<void> rename_file(const std::string& from, const std::string& to);
// The top level of a folder, in the order the system lists it.
Result<std::vector<std::string>> list_folder(const std::string& path);
std::optional<std::uint64_t> file_size(const std::string& path);
bool is_folder(const std::string& path);
// The absolute form of a path, from the current folder; the path itself when that fails.
std::string absolute_path(const std::string& path);
std::string join_path(const std::string& folder, std::string_view name);

// The application's own temporary folder: what "$TEMP" names for the page's scopes, where the
// manual is exported and the installer is downloaded. POSIX: a folder no other user can enter
// or plant anything in, "<$XDG_RUNTIME_DIR>/plix-cardwright" when that variable is set, else a
// fresh folder made for this run in $TMPDIR or /tmp (removed when the program ends); created
// with mode 0700 and refused unless it is a real folder owned by the user. Windows: the user's
// own %TEMP%.
Result<std::string> app_temp_folder();
#ifndef _WIN32
inline constexpr std::string_view kAppTempName = "plix-cardwright";
// The folder `name` inside `base`, made or taken over as the application's temporary folder
// under the rules above.
Result<std::string> private_folder_in(const std::string& base, std::string_view name);
#endif

// A variable's value; nothing when it is missing or not valid Unicode text.
std::optional<std::string> environment(const std::string& name);

// One program start: an explicit program and argument list, never a command text.
struct Launch {
  std::string program;  // a name alone is searched for; a path is used as it stands
  std::vector<std::string> args;
  bool no_window = true;  // CREATE_NO_WINDOW on Windows; no meaning elsewhere
  // Variables added to the inherited environment of this one process.
  std::vector<std::pair<std::string, std::string>> extra_environment;
};

// A program start whose program, arguments or variables hold NUL is refused before any
// system call: the system would cut the text there and start something else.
inline bool launch_has_nul(const Launch& launch) {
  if (contains_nul(launch.program)) return true;
  for (const auto& arg : launch.args)
    if (contains_nul(arg)) return true;
  for (const auto& [name, value] : launch.extra_environment)
    if (contains_nul(name) || contains_nul(value)) return true;
  return false;
}

// Where a program given by name alone is found; kProgramNotFound when nowhere. Windows:
// the host program's folder, the system folder, the Windows folder, then PATH; never the
// current folder. POSIX: the folders of PATH, never the current folder.
Result<std::string> find_program(const std::string& name);

// What the commands need of processes. The real one starts programs; tests put a fake in
// its place where the program (curl.exe, powershell, a browser) is missing or must not run.
class Processes {
 public:
  virtual ~Processes() = default;
  // Starts the program and does not wait; it inherits the host's folder, environment
  // and standard handles.
  virtual Result<void> start(const Launch& launch) = 0;
  // Runs the program to its end with empty input and its output thrown away, and answers
  // its exit code. A run still going after `limit` is ended and fails.
  virtual Result<int> run(const Launch& launch, std::chrono::milliseconds limit) = 0;
  // Whether the installer may run: Windows, whether the system trusts the file's Authenticode
  // signature; POSIX, whether "<path>.sig" beside it is a valid detached signature of it by
  // the key given to `trust_installer_key`. Refusals read "the installer's signature is not
  // trusted: <reason>".
  virtual Result<void> check_signature(const std::string& path) = 0;
  // Ends the host process at once.
  virtual void exit_process(int code) = 0;
};

Processes& system_processes();

// Where the signature of an installer is: in the file itself (Windows) or beside it, in
// "<file>.sig", fetched with it (POSIX).
#ifdef _WIN32
inline constexpr bool kDetachedInstallerSignatures = false;
#else
inline constexpr bool kDetachedInstallerSignatures = true;
#endif
inline constexpr std::string_view kSignatureSuffix = ".sig";
inline constexpr std::string_view kUntrustedPrefix = "the installer's signature is not trusted: ";
// The public key of the self-update settings, for the system processes' signature check.
void trust_installer_key(std::string public_key);

// POSIX: whether `<file>.sig` is a valid detached Ed25519 signature of the file by the key of
// the self-update settings (`public_key`, in the update signer's format); the error says why
// not. Windows answers yes: there the system's Authenticode check stands in its place.
Result<void> check_detached_signature(const std::string& file, const std::string& public_key);

// The programs this OS uses for the commands' outside work.
struct Programs {
  // Shows a folder, or a file selected in its folder, to the user.
  static Launch reveal(const std::string& path, bool path_is_folder);
  // Hands a web address to the system's default handler.
  static Launch open_address(const std::string& url);
  // The two download attempts, in order; each writes the address's content to `file`.
  static std::vector<Launch> downloads(const std::string& url, const std::string& file);
  // Unpacks the zip archive into the folder.
  static Launch extract(const std::string& zip, const std::string& folder);
  // The variables that name the installer work folder's base, in order, and the base
  // when none of them is set.
  static std::vector<std::string> work_dir_variables();
  static std::string work_dir_fallback();
};

#ifdef _WIN32
// The standard Windows command-line quoting of one argument, so that the program's
// C runtime hands it back unchanged.
std::string quote_argument(const std::string& arg);
std::string command_line(const std::string& program, const std::vector<std::string>& args);
// The PowerShell text of the zip extraction; it reads both paths from its environment.
std::string expand_archive_command();
// Plain text (a title, a message, a name the system gives) between UTF-8 and the system's
// UTF-16; a byte or unit that is no character becomes U+FFFD. Paths go by path_text.hpp.
std::wstring wide_text(std::string_view text);
std::string utf8_text(std::wstring_view text);
#endif

}  // namespace plix::platform
