// The platform layer on Windows: Win32 calls with UTF-16 paths, CreateProcessW with the
// standard quoting rules, and the system's message table for the host error string.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// Needs windows.h before it.
#include <softpub.h>
#include <wintrust.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "platform/platform.hpp"
#include "platform/unlinked_files.hpp"
#include "path_text.hpp"

namespace plix::platform {
namespace {

// The bit that marks an NT status carried as an error number; host_error_string tests it and
// clears it for the lookup.
constexpr DWORD kNtStatusFacility = 0x10000000;

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  // A path as the host holds it (path_text.hpp) comes back to the name it was read from, a lone
  // surrogate included; other text goes as UTF-8.
  if (auto path = wide_path(text)) return *path;
  return wide_text(text);
}

// Nothing when the text is not valid UTF-16.
std::optional<std::string> narrow(std::wstring_view text) {
  if (text.empty()) return std::string();
  // The first call only measures. WC_ERR_INVALID_CHARS makes it return 0 for a lone surrogate,
  // where utf8_text would put in a replacement character.
  int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::nullopt;
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      result.data(), size, nullptr, nullptr);
  return result;
}

// Reads the thread's last error, so it has to come straight after the call that failed. A Handle
// in the caller is closed after this result is built, so CloseHandle cannot disturb the code.
Result<void> last_failure() { return Result<void>::failure(host_error_string(static_cast<int>(GetLastError()))); }

Result<void> nul_path() { return Result<void>::failure(std::string(kNulInPath)); }

// Closes its handle at the end of the scope. Both empty values are tested because CreateFileW
// fails with INVALID_HANDLE_VALUE while other calls use null. A copy would close the same handle
// twice, so build it in place.
struct Handle {
  HANDLE value = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (value != INVALID_HANDLE_VALUE && value != nullptr) CloseHandle(value);
  }
};

// The colon counts as well: C:tool.exe names a place on a drive and must not be searched for as a
// bare name.
bool has_separator(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

bool is_plain_file(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A failed call gives n = 0, so no slash is found and the result is empty, which find_program
// skips.
std::wstring folder_of_module() {
  std::wstring buffer(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(n);
  auto slash = buffer.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : buffer.substr(0, slash);
}

std::wstring system_folder(UINT (*query)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH + 1];
  UINT n = query(buffer, MAX_PATH + 1);
  // On success the query returns the length without the NUL; when the buffer is too small it
  // returns the size needed, which is then above MAX_PATH. Both that and 0 give an empty folder.
  return n == 0 || n > MAX_PATH ? std::wstring() : std::wstring(buffer, n);
}

// These wrappers exist for the pointer type: the Win32 functions use the WINAPI calling
// convention, which on 32-bit Windows is not that of the plain function pointer system_folder
// takes.
UINT windows_folder(LPWSTR buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); }
UINT system32_folder(LPWSTR buffer, UINT size) { return GetSystemDirectoryW(buffer, size); }

// Windows treats variable names without regard to case, so a launch's PATH has to replace an
// inherited Path instead of standing beside it.
bool same_name(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// Our environment block with the launch's variables replacing any of the same name.
std::wstring environment_block(const Launch& launch) {
  std::wstring block;
  wchar_t* current = GetEnvironmentStringsW();
  for (const wchar_t* entry = current; entry && *entry; entry += wcslen(entry) + 1) {
    std::wstring_view text(entry);
    // The search starts at 1 because Windows keeps entries such as =C:=C:\work, whose name itself
    // begins with an equals sign; from 0 the name would come out empty.
    auto equals = text.find(L'=', 1);
    std::wstring_view name = text.substr(0, equals);
    bool replaced = false;
    for (const auto& extra : launch.extra_environment)
      if (same_name(name, wide(extra.first))) replaced = true;
    if (!replaced) block.append(text).push_back(L'\0');
  }
  if (current) FreeEnvironmentStringsW(current);
  for (const auto& [name, value] : launch.extra_environment)
    block.append(wide(name + "=" + value)).push_back(L'\0');
  // Each entry ends in a NUL, and this further one ends the block; without it CreateProcessW would
  // read on past the last entry.
  block.push_back(L'\0');
  return block;
}

struct Started {
  PROCESS_INFORMATION info{};
};

// Creates the process; the caller owns the handles in `started`.
Result<void> create(const Launch& launch, bool quiet, Started& started) {
  if (launch_has_nul(launch)) return Result<void>::failure(std::string(kNulInArgument));
  std::string program = launch.program;
  // With an application name given, CreateProcessW does no search of the PATH, so a bare name is
  // turned into a full path here first.
  if (!has_separator(program)) {
    auto found = find_program(program);
    if (!found) return Result<void>::failure(found.error());
    program = found.value();
  }
  std::wstring application = wide(program);
  // The child sees the program's name as the launch gave it, while application decides which file
  // runs. The string is not const because CreateProcessW may write into the command line it is
  // handed.
  std::wstring line = wide(command_line(launch.program, launch.args));
  std::wstring block;
  DWORD flags = launch.no_window ? CREATE_NO_WINDOW : 0;
  if (!launch.extra_environment.empty()) {
    block = environment_block(launch);
    // The block is UTF-16; without this flag it would be read as ANSI text. With no extra
    // variables a null block is passed and the child takes ours as it is.
    flags |= CREATE_UNICODE_ENVIRONMENT;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Handle input, output;
  if (quiet) {
    // TRUE makes the two NUL handles inheritable, which the child needs to use them: its input is
    // empty and its output is dropped. Our own handles close on return; the child keeps its
    // copies.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    input.value = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    output.value = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.value;
    startup.hStdOutput = output.value;
    startup.hStdError = output.value;
  }
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, quiet ? TRUE : FALSE, flags,
                      block.empty() ? nullptr : block.data(), nullptr, &startup, &started.info))
    return last_failure();
  return {};
}

class SystemProcesses final : public Processes {
 public:
  Result<void> start(const Launch& launch) override {
    Started started;
    auto created = create(launch, false, started);
    if (!created) return created;
    // Closing the handles does not end the process; it runs on by itself and its exit code is not
    // collected.
    CloseHandle(started.info.hThread);
    CloseHandle(started.info.hProcess);
    return {};
  }

  Result<int> run(const Launch& launch, std::chrono::milliseconds limit) override {
    Started started;
    auto created = create(launch, true, started);
    if (!created) return Result<int>::failure(created.error());
    CloseHandle(started.info.hThread);
    Handle process{started.info.hProcess};
    // INFINITE is the largest DWORD, so the limit is held one below it: a very long limit stays a
    // limit and does not wrap to a short one when cast.
    DWORD waited = WaitForSingleObject(process.value, static_cast<DWORD>(std::min<long long>(limit.count(), INFINITE - 1)));
    if (waited != WAIT_OBJECT_0) {
      TerminateProcess(process.value, 1);
      // TerminateProcess returns before the process is gone, so up to five seconds are given for
      // it to end. The caller gets kRunTimedOut as a value, not as a failure.
      WaitForSingleObject(process.value, 5000);
      return kRunTimedOut;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process.value, &code))
      return Result<int>::failure(host_error_string(static_cast<int>(GetLastError())));
    // Exit codes are unsigned on Windows, so one with the top bit set comes out negative:
    // 0xC0000005 becomes -1073741819.
    return static_cast<int>(code);
  }

  // Downloaded code runs only when Windows trusts its Authenticode signature.
  Result<void> check_signature(const std::string& path) override {
    if (contains_nul(path)) return Result<void>::failure(std::string(kNulInArgument));
    std::wstring file = wide(path);
    // Tested first so that a missing file is reported with its own system error and not as a
    // signature that is not trusted.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return last_failure();
    WINTRUST_FILE_INFO file_info{};
    file_info.cbStruct = sizeof file_info;
    file_info.pcwszFilePath = file.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file_info;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE in place of a window, together with WTD_UI_NONE, keeps the check from
    // showing a dialog.
    LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The verify call leaves state behind in data, which this second call frees. It runs whatever
    // the verdict was, and status keeps the result of the first call.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    if (status != ERROR_SUCCESS)
      return Result<void>::failure("the installer's signature is not trusted: " +
                                   host_error_string(static_cast<int>(status)));
    return {};
  }

  void exit_process(int code) override { ExitProcess(static_cast<UINT>(code)); }
};

}  // namespace

// Bytes that are not valid UTF-8 become replacement characters, as no strict flag is passed. Empty
// text returns early because MultiByteToWideChar treats a length of 0 as an error.
std::wstring wide_text(std::string_view text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// Unlike narrow, this does not give up on a lone surrogate: it is replaced, so the result may not
// turn back into the same text.
std::string utf8_text(std::wstring_view text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

ErrorCodes error_codes() {
  return {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED};
}

std::string host_error_string(int os_code) {
  DWORD code = static_cast<DWORD>(os_code);
  // No arguments are passed for placeholders such as %1 in a message, so the inserts must be
  // ignored and stay in the text as they are.
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  HMODULE module = nullptr;
  // NT status codes carry their own message table in NTDLL.DLL.
  if (code & kNtStatusFacility) {
    module = GetModuleHandleW(L"NTDLL.DLL");
    if (module) {
      flags |= FORMAT_MESSAGE_FROM_HMODULE;
      // For example 0xD0000005 is looked up as 0xC0000005. Only the lookup uses the changed
      // number; the end of the message still shows os_code as it came in. The system table stays
      // in the flags and is tried when the module has no entry.
      code &= ~kNtStatusFacility;
    }
  }
  wchar_t buffer[2048];
  DWORD n = FormatMessageW(flags, module, code, 0, buffer, 2048, nullptr);
  std::string message;
  if (n == 0) {
    message = "OS Error " + std::to_string(os_code) + " (FormatMessageW() returned error " +
              std::to_string(GetLastError()) + ")";
  } else {
    // System messages end in a line break, which would otherwise stand before the error number
    // added below.
    std::wstring_view text(buffer, n);
    while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
    auto utf8 = narrow(text);
    message = utf8 ? *utf8
                   : "OS Error " + std::to_string(os_code) + " (FormatMessageW() returned invalid UTF-16)";
  }
  return message + " (os error " + std::to_string(os_code) + ")";
}

Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (contains_nul(path)) return nul_path();
  // OPEN_ALWAYS followed by SetEndOfFile empties an existing file and keeps its attributes;
  // CREATE_ALWAYS would be refused on a hidden or system file. The file is written in place, so a
  // failure midway leaves it cut short; replace_checked_file is the whole-or-nothing way.
  Handle file{CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.value == INVALID_HANDLE_VALUE) return last_failure();
  if (!SetEndOfFile(file.value)) return last_failure();
  std::size_t written = 0;
  while (written < bytes.size()) {
    // WriteFile counts in a DWORD, so a large buffer goes out in pieces of at most 1 GiB: 2.5 GiB
    // takes three writes when each is taken whole.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(file.value, bytes.data() + written, chunk, &n, nullptr)) {
      // An aborted write is tried again from the same offset, since written has not moved.
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;
      return last_failure();
    }
    written += n;
  }
  return {};
}

Result<std::vector<std::uint8_t>> read_file(const std::string& path) {
  using R = Result<std::vector<std::uint8_t>>;
  if (contains_nul(path)) return R::failure(std::string(kNulInPath));
  // Sharing everything lets a file be read while another program has it open for writing or is
  // about to delete it.
  Handle file{CreateFileW(wide(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.value == INVALID_HANDLE_VALUE) return R::failure(host_error_string(static_cast<int>(GetLastError())));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.value, buffer, sizeof buffer, &n, nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;
      return R::failure(host_error_string(static_cast<int>(GetLastError())));
    }
    // A successful read of 0 bytes is the end of the file. Reading up to it, not to a size asked
    // for beforehand, copes with a file that grows meanwhile.
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

Result<void> replace_checked_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (contains_nul(path)) return nul_path();
  // By handles from the root, whole or not at all (unlinked_files_windows.cpp).
  if (DWORD error = unlinked::win32::replace_file(
          path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    return Result<void>::failure(host_error_string(static_cast<int>(error)));
  }
  return {};
}

Result<std::vector<std::uint8_t>> read_checked_file(const std::string& path, std::size_t max_bytes) {
  using R = Result<std::vector<std::uint8_t>>;
  if (contains_nul(path)) return R::failure(std::string(kNulInPath));
  std::string bytes;
  // The win32 functions hand back the error number itself, 0 for success, so it goes to
  // host_error_string without asking GetLastError.
  if (DWORD error = unlinked::win32::read_file(path, max_bytes, bytes)) {
    return R::failure(host_error_string(static_cast<int>(error)));
  }
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Looks at neither argument and reports success; on Windows it is check_signature that judges a
// file, by its Authenticode signature.
Result<void> check_detached_signature(const std::string&, const std::string&) { return {}; }
// Authenticode needs no key of ours.
void trust_installer_key(std::string) {}

Result<std::string> app_temp_folder() {
  std::error_code error;
  auto folder = std::filesystem::temp_directory_path(error);
  if (error) return Result<std::string>::failure(error.message());
  std::string text = narrow_path(folder.native());
  while (text.size() > 3 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

Result<void> create_folders(const std::string& path) {
  if (contains_nul(path)) return nul_path();
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(wide(path)), error);
  // This text comes from the error code's own message, so it lacks the number that
  // host_error_string adds. A folder that exists already is no error.
  if (error) return Result<void>::failure(error.message());
  return {};
}

Result<void> remove_file(const std::string& path) {
  if (contains_nul(path)) return nul_path();
  // A missing file is a failure here, and so is a folder; remove_tree takes folders and counts a
  // missing path as done.
  if (!DeleteFileW(wide(path).c_str())) return last_failure();
  return {};
}

Result<void> remove_file_beneath(const std::string&, const std::string& path) {
  return remove_file(path);
}

Result<void> remove_tree(const std::string& path) {
  if (contains_nul(path)) return nul_path();
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(wide(path)), error);
  if (error) return Result<void>::failure(error.message());
  return {};
}

Result<void> rename_file(const std::string& from, const std::string& to) {
  if (contains_nul(from) || contains_nul(to)) return nul_path();
  // An existing file at the target is replaced. Copying is not allowed by the flags, so a move to
  // another volume fails.
  if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return last_failure();
  return {};
}

Result<std::vector<std::string>> list_folder(const std::string& path) {
  using R = Result<std::vector<std::string>>;
  if (contains_nul(path)) return R::failure(std::string(kNulInPath));
  WIN32_FIND_DATAW found;
  // FindFirstFileW wants a pattern, not a folder, hence the star joined to the path.
  HANDLE search = FindFirstFileW(wide(join_path(path, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return R::failure(host_error_string(static_cast<int>(GetLastError())));
  std::vector<std::string> names;
  do {
    std::wstring_view name(found.cFileName);
    // In a do-while loop continue goes to the condition, so the next entry is still fetched.
    if (name == L"." || name == L"..") continue;
    names.push_back(narrow_path(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::optional<std::uint64_t> file_size(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (contains_nul(path) || !GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool is_folder(const std::string& path) {
  if (contains_nul(path)) return false;
  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string absolute_path(const std::string& path) {
  if (contains_nul(path)) return path;
  std::wstring input = wide(path);
  // This is work on the text, so the path need not exist. The first call returns the size with the
  // NUL, the second the length without it, hence the resize. On failure the path goes back
  // unchanged.
  DWORD size = GetFullPathNameW(input.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring buffer(size, L'\0');
  DWORD n = GetFullPathNameW(input.c_str(), size, buffer.data(), nullptr);
  buffer.resize(n);
  return narrow_path(buffer);
}

std::string join_path(const std::string& folder, std::string_view name) {
  // An empty folder gives the bare name; a backslash put before it would mean the root of the
  // current drive.
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + std::string(name);
  return folder + "\\" + std::string(name);
}

std::optional<std::string> environment(const std::string& name) {
  if (contains_nul(name)) return std::nullopt;
  std::wstring key = wide(name);
  DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  // The size counts the NUL, so a variable that is set but empty gives 1 and comes back as an
  // empty string, while 0 means not set.
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  DWORD n = GetEnvironmentVariableW(key.c_str(), value.data(), size);
  value.resize(n);
  return narrow(value);
}

Result<std::string> find_program(const std::string& name) {
  using R = Result<std::string>;
  if (contains_nul(name)) return R::failure(std::string(kNulInArgument));
  // A name with a separator is taken as a path and returned without looking whether the file
  // exists.
  if (has_separator(name)) return name;
  std::wstring file = wide(name);
  // curl becomes curl.exe, but a name with a dot anywhere in it is left as it is.
  if (file.find(L'.') == std::wstring::npos) file += L".exe";
  // The order decides which of two programs of one name is found: our own folder, then the system
  // folders, then the PATH.
  std::vector<std::wstring> folders{folder_of_module(), system_folder(system32_folder),
                                    system_folder(windows_folder)};
  std::wstring path = wide(environment("PATH").value_or(""));
  // With a;b the pieces start at 0 and 2; the last one sets begin to 4, past the size of 3, and
  // the loop ends. An empty PATH gives one empty piece, which the search skips.
  for (std::size_t begin = 0; begin <= path.size();) {
    std::size_t end = path.find(L';', begin);
    if (end == std::wstring::npos) end = path.size();
    std::wstring folder = path.substr(begin, end - begin);
    // PATH entries may be wrapped in quotes, which are not part of the folder's name.
    std::erase(folder, L'"');
    folders.push_back(folder);
    begin = end + 1;
  }
  for (const auto& folder : folders) {
    // An empty or relative entry would mean the current folder, which is never searched.
    if (folder.empty() || !std::filesystem::path(folder).is_absolute()) continue;
    std::wstring candidate = folder;
    if (candidate.back() != L'\\' && candidate.back() != L'/') candidate += L'\\';
    candidate += file;
    if (is_plain_file(candidate))
      if (auto utf8 = narrow(candidate)) return *utf8;
  }
  return R::failure(std::string(kProgramNotFound));
}

std::string quote_argument(const std::string& arg) {
  // An empty argument has to be quoted too, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  // A run of backslashes is held back until the next character is known: one before a quote
  // becomes 1 * 2 + 1 = 3, one before a letter stays one.
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: double them there and escape the quote.
    if (c == '"') quoted.append(backslashes * 2 + 1, '\\');
    else quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

// The program's own name follows simpler rules: quotes only group, so it is always quoted.
std::string command_line(const std::string& program, const std::vector<std::string>& args) {
  std::string line = "\"" + program + "\"";
  for (const auto& arg : args) {
    line += ' ';
    line += quote_argument(arg);
  }
  return line;
}

Processes& system_processes() {
  // Made on the first call and shared by every caller; the language makes that first call
  // thread-safe.
  static SystemProcesses processes;
  return processes;
}

// Explorer is told to select a file rather than open it, so a file is never run.
Launch Programs::reveal(const std::string& path, bool path_is_folder) {
  // The switch and the path form one argument, so a path with a space is quoted together with
  // /select, in front of it.
  return {"explorer.exe", {path_is_folder ? path : "/select," + path}, false, {}};
}

Launch Programs::open_address(const std::string& url) {
  return {"rundll32.exe", {"url.dll,FileProtocolHandler", url}, true, {}};
}

// The address and the file reach PowerShell as variables of its own environment, never
// inside the script, so no character of theirs can change it.
std::vector<Launch> Programs::downloads(const std::string& url, const std::string& file) {
  static constexpr const char* kScript =
      "$ErrorActionPreference = 'Stop'; "
      "[Net.ServicePointManager]::SecurityProtocol = [Net.SecurityProtocolType]::Tls12; "
      "$client = New-Object Net.WebClient; "
      "$client.Headers.Add('User-Agent', 'Mozilla/5.0'); "
      "$client.DownloadFile($env:PLIX_DOWNLOAD_URL, $env:PLIX_DOWNLOAD_FILE)";
  // Two ways to make the same download. In the first, -f turns an HTTP error into a failed exit
  // code instead of a saved error page, and --proto-redir keeps redirects to https.
  return {
      {"curl.exe", {"-L", "-f", "-s", "-S", "--proto-redir", "=https", "-o", file, url}, true, {}},
      {"powershell",
       {"-NoProfile", "-NonInteractive", "-Command", kScript},
       true,
       {{"PLIX_DOWNLOAD_URL", url}, {"PLIX_DOWNLOAD_FILE", file}}},
  };
}

std::string expand_archive_command() {
  // The script reads the two variables that extract sets, so the names must agree. LiteralPath
  // takes brackets in the path as they stand, not as wildcards, and Force overwrites files already
  // in the folder.
  return "$ErrorActionPreference = 'Stop'; "
         "Expand-Archive -LiteralPath $env:PLIX_UPDATE_ZIP -DestinationPath $env:PLIX_UPDATE_FOLDER -Force";
}

Launch Programs::extract(const std::string& zip, const std::string& folder) {
  return {"powershell",
          {"-NoProfile", "-NonInteractive", "-Command", expand_archive_command()},
          true,
          {{"PLIX_UPDATE_ZIP", zip}, {"PLIX_UPDATE_FOLDER", folder}}};
}

std::vector<std::string> Programs::work_dir_variables() { return {"LOCALAPPDATA", "TEMP"}; }
std::string Programs::work_dir_fallback() { return "C:\\Windows\\Temp"; }

}  // namespace plix::platform
