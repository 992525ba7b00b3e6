// The file operations of unlinked_files.hpp on Windows: the target is reached from its drive's
// (or share's) root one name at a time, each name opened relative to the folder handle before
// it (NtCreateFile with the folder as its root directory), never through a link. Each opened
// step is checked twice: a junction or symbolic link (a name-surrogate reparse point, opened
// as itself) fails the operation, and so does a handle whose final path is not its folder's
// followed by its name (what a link the system follows without saying so, such as a Unix link
// under Wine, leaves behind). Writes go to a new file beside the target, renamed over it by
// handle; removals delete by handle; listings read the open folder.
#include "platform/unlinked_files.hpp"

#include "path_text.hpp"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace plix::platform::unlinked {
namespace {

// Win32 codes of our own refusals.
constexpr DWORD kThroughLink = ERROR_CANT_RESOLVE_FILENAME;
constexpr DWORD kIsFolder = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED
// Windows 10's deletion with POSIX semantics; mingw-w64 names it for Windows 10 targets only.
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);  // FileDispositionInfoEx

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  void reset() {
    if (*this) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// An open folder with its final path, which its entries' final paths must continue.
struct Folder {
  Handle handle;
  std::wstring final_path;
};

// Paths and names as the host holds them (path_text.hpp): a name with a lone surrogate is listed
// and reached again as itself. A path that names nothing on Windows is empty, which no operation
// takes.
std::wstring wide(std::string_view text) { return wide_path(text).value_or(std::wstring()); }

std::string narrow(const wchar_t* text, std::size_t length) { return narrow_path(std::wstring_view(text, length)); }

// The errno value of a Win32 code, for the callers shared with POSIX.
int to_errno(DWORD code) {
  switch (code) {
    case 0: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DELETE_PENDING:
      return EBUSY;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_DIRECTORY: return ENOTDIR;
    case kIsFolder: return EISDIR;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case kThroughLink: return ELOOP;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default: return EIO;
  }
}

DWORD last_error() {
  DWORD code = GetLastError();
  return code != 0 ? code : ERROR_GEN_FAILURE;
}

// The root to start from and the names beneath it: "C:\a\b" (or with "/", or "\\?\C:\a\b")
// gives "\\?\C:\" and {a, b}; "\\server\share\a" gives "\\?\UNC\server\share\" and {a}.
// Empty names and "." are skipped; "..", a stream name ("a:b") and a relative path are
// refused: the callers hand over resolved absolute paths.
DWORD names_of(const std::string& path, std::wstring& root, std::vector<std::wstring>& names) {
  if (path.find('\0') != std::string::npos) return ERROR_INVALID_NAME;
  std::wstring text = wide(path);
  if (text.empty()) return ERROR_INVALID_NAME;
  std::replace(text.begin(), text.end(), L'/', L'\\');
  if (text.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    text = L"\\\\" + text.substr(8);
  } else if (text.rfind(L"\\\\?\\", 0) == 0) {
    text = text.substr(4);
  }
  std::size_t rest = 0;
  if (text.size() >= 3 && iswalpha(text[0]) && text[1] == L':' && text[2] == L'\\') {
    root = L"\\\\?\\" + text.substr(0, 3);
    rest = 3;
  } else if (text.rfind(L"\\\\", 0) == 0) {
    std::size_t server_end = text.find(L'\\', 2);
    std::size_t share_end = server_end == std::wstring::npos ? std::wstring::npos : text.find(L'\\', server_end + 1);
    if (server_end == std::wstring::npos || server_end == 2 || share_end == server_end + 1) return ERROR_INVALID_NAME;
    if (share_end == std::wstring::npos) share_end = text.size();
    root = L"\\\\?\\UNC\\" + text.substr(2, share_end - 2) + L"\\";
    rest = share_end;
  } else {
    return ERROR_INVALID_NAME;
  }
  while (rest < text.size()) {
    std::size_t slash = text.find(L'\\', rest);
    if (slash == std::wstring::npos) slash = text.size();
    std::wstring name = text.substr(rest, slash - rest);
    if (name == L".." || name.find(L':') != std::wstring::npos) return ERROR_INVALID_NAME;
    if (!name.empty() && name != L".") names.push_back(std::move(name));
    rest = slash + 1;
  }
  return 0;
}

DWORD final_path(HANDLE handle, std::wstring& out) {
  std::wstring buffer(512, L'\0');
  for (;;) {
    DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return last_error();
    if (n < buffer.size()) {
      buffer.resize(n);
      out = std::move(buffer);
      return 0;
    }
    buffer.assign(n + 1, L'\0');
  }
}

std::wstring joined(const std::wstring& folder, const std::wstring& name) {
  return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

bool same_path(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

struct Opened {
  Handle handle;
  DWORD attributes = 0;
  DWORD reparse_tag = 0;
  bool is_link() const {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparse_tag);
  }
  bool is_folder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// `name` inside `folder`, opened relative to its handle; a reparse point is opened as itself.
DWORD open_raw(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG disposition, ULONG options,
               Opened& out, bool as_reparse_point = true) {
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.data());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK status{};
  HANDLE handle = nullptr;
  NTSTATUS result = NtCreateFile(&handle, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &status, nullptr,
                                 FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 disposition,
                                 options | FILE_SYNCHRONOUS_IO_NONALERT | (as_reparse_point ? FILE_OPEN_REPARSE_POINT : 0),
                                 nullptr, 0);
  if (!NT_SUCCESS(result)) {
    DWORD code = RtlNtStatusToDosError(result);
    return code != 0 ? code : ERROR_GEN_FAILURE;
  }
  out.handle = Handle(handle);
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return last_error();
  out.attributes = tag.FileAttributes;
  out.reparse_tag = tag.ReparseTag;
  return 0;
}

// `name` inside `folder`, checked: no link, and its final path the folder's followed by the
// name. A reparse point that is no link (a cloud placeholder, say) is opened again through,
// so that its content is what the operation sees. With `link_itself`, a link is answered as
// it is (to be removed) rather than refused.
DWORD open_at(const Folder& folder, const std::wstring& name, ACCESS_MASK access, ULONG disposition, ULONG options,
              Opened& out, bool link_itself = false) {
  if (DWORD error = open_raw(folder.handle.get(), name, access, disposition, options, out)) return error;
  if (out.is_link()) return link_itself ? 0 : kThroughLink;
  if (out.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    Opened through;
    if (DWORD error = open_raw(folder.handle.get(), name, access, FILE_OPEN, options, through, false)) return error;
    out = std::move(through);
  }
  std::wstring actual;
  if (DWORD error = final_path(out.handle.get(), actual)) return error;
  if (!same_path(actual, joined(folder.final_path, name))) return kThroughLink;
  return 0;
}

constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE;

DWORD open_root(const std::wstring& root, Folder& out) {
  HANDLE handle = CreateFileW(root.c_str(), kFolderAccess | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_error();
  out.handle = Handle(handle);
  return final_path(handle, out.final_path);
}

DWORD step_into(Folder& folder, const std::wstring& name, ULONG disposition = FILE_OPEN) {
  Opened next;
  if (DWORD error = open_at(folder, name, kFolderAccess, disposition, FILE_DIRECTORY_FILE, next)) return error;
  std::wstring path = joined(folder.final_path, name);
  if (DWORD error = final_path(next.handle.get(), path)) return error;
  folder.handle = std::move(next.handle);
  folder.final_path = std::move(path);
  return 0;
}

// Walks from the root through the first `count` names, each a real folder.
DWORD walk(const std::wstring& root, const std::vector<std::wstring>& names, std::size_t count, Folder& folder) {
  if (DWORD error = open_root(root, folder)) return error;
  for (std::size_t i = 0; i < count; ++i) {
    // A folder missing on the way is the system's "path not found".
    if (DWORD error = step_into(folder, names[i])) return error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error;
  }
  return 0;
}

DWORD open_parent(const std::string& path, Folder& parent, std::wstring& name) {
  std::wstring root;
  std::vector<std::wstring> names;
  if (DWORD error = names_of(path, root, names)) return error;
  if (names.empty()) return ERROR_INVALID_NAME;
  if (DWORD error = walk(root, names, names.size() - 1, parent)) return error;
  name = names.back();
  return 0;
}

// Marks the open file or folder for deletion: at once where the system deletes as POSIX does,
// else when its last handle closes.
DWORD delete_by_handle(HANDLE handle) {
  FILE_DISPOSITION_INFO_EX at_once{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  if (SetFileInformationByHandle(handle, kDispositionInfoEx, &at_once, sizeof at_once)) return 0;
  FILE_DISPOSITION_INFO on_close{TRUE};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &on_close, sizeof on_close) ? 0 : last_error();
}

// Renames the open file to `name` inside `folder` (by the folder's handle), replacing what
// has that name; a link in its place is replaced, not followed. Asked of the kernel itself:
// Wine's SetFileInformationByHandle refuses a rename relative to a folder handle.
DWORD rename_into(HANDLE file, const Folder& folder, const std::wstring& name) {
  std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = folder.handle.get();
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.data(), info->FileNameLength);
  IO_STATUS_BLOCK status{};
  NTSTATUS result = NtSetInformationFile(file, &status, info, static_cast<ULONG>(buffer.size()), FileRenameInformation);
  if (NT_SUCCESS(result)) return 0;
  DWORD code = RtlNtStatusToDosError(result);
  return code != 0 ? code : ERROR_GEN_FAILURE;
}

// The entries of an open folder, "." and ".." left out.
struct Listed {
  std::wstring name;
  DWORD attributes = 0;
  DWORD reparse_tag = 0;
};
DWORD read_entries(HANDLE folder, std::vector<Listed>& out) {
  out.clear();
  std::vector<std::uint8_t> buffer(64 * 1024);
  FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(folder, kind, buffer.data(), static_cast<DWORD>(buffer.size()))) {
      DWORD error = GetLastError();
      return error == ERROR_NO_MORE_FILES ? 0 : (error != 0 ? error : ERROR_GEN_FAILURE);
    }
    kind = FileFullDirectoryInfo;
    for (std::size_t at = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer.data() + at);
      std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") {
        // A reparse point's tag stands where extended attributes' size would.
        const bool reparse = (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        out.push_back({std::move(name), entry->FileAttributes, reparse ? entry->EaSize : 0});
      }
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
}

// Empties and removes the open folder `top` (named `name` in `parent`), one handle per level
// and no recursion. Links inside are removed themselves.
DWORD remove_tree(Opened top) {
  struct Level {
    Folder folder;
    std::vector<Listed> entries;
  };
  std::vector<Level> levels;
  auto enter = [&](Opened opened) -> DWORD {
    Level level;
    level.folder.handle = std::move(opened.handle);
    if (DWORD error = final_path(level.folder.handle.get(), level.folder.final_path)) return error;
    if (DWORD error = read_entries(level.folder.handle.get(), level.entries)) return error;
    levels.push_back(std::move(level));
    return 0;
  };
  if (DWORD error = enter(std::move(top))) return error;
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.entries.empty()) {
      DWORD error = delete_by_handle(level.folder.handle.get());
      levels.pop_back();
      if (error) return error;
      continue;
    }
    Listed entry = std::move(level.entries.back());
    level.entries.pop_back();
    Opened child;
    DWORD error = open_at(level.folder, entry.name, DELETE | FILE_LIST_DIRECTORY, FILE_OPEN, 0, child, true);
    if (error == ERROR_FILE_NOT_FOUND) continue;
    if (error) return error;
    if (child.is_folder() && !child.is_link()) {
      if ((error = enter(std::move(child)))) return error;
      continue;
    }
    if ((error = delete_by_handle(child.handle.get()))) return error;
  }
  return 0;
}

DWORD read_file_code(const std::string& path, std::size_t max_bytes, std::string& bytes) {
  Folder parent;
  std::wstring name;
  if (DWORD error = open_parent(path, parent, name)) return error;
  Opened file;
  if (DWORD error = open_at(parent, name, FILE_READ_DATA, FILE_OPEN, 0, file)) return error;
  if (file.is_folder()) return kIsFolder;
  FILE_STANDARD_INFO info{};
  if (!GetFileInformationByHandleEx(file.handle.get(), FileStandardInfo, &info, sizeof info)) return last_error();
  // A pipe or a device could keep the call waiting for ever.
  if (GetFileType(file.handle.get()) != FILE_TYPE_DISK) return ERROR_INVALID_PARAMETER;
  if (static_cast<std::uint64_t>(info.EndOfFile.QuadPart) > max_bytes) return ERROR_FILE_TOO_LARGE;
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(info.EndOfFile.QuadPart));
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) return last_error();
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + n > max_bytes) return ERROR_FILE_TOO_LARGE;
    bytes.append(buffer.data(), n);
  }
  return 0;
}

// A fresh name for the temporary file of a write, unlikely to meet any other.
std::wstring temporary_name() {
  static std::atomic<unsigned> counter{0};
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return L".plix-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(now.QuadPart) + L"-" +
         std::to_wstring(++counter) + L".tmp";
}

DWORD replace_file_code(const std::string& path, std::string_view bytes) {
  Folder parent;
  std::wstring name;
  if (DWORD error = open_parent(path, parent, name)) return error;
  // A folder in the target's place fails at once.
  {
    Opened existing;
    DWORD error = open_raw(parent.handle.get(), name, 0, FILE_OPEN, 0, existing);
    if (!error && existing.is_folder() && !existing.is_link()) return kIsFolder;
  }
  Opened file;
  std::wstring temporary;
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 16 && error == ERROR_FILE_EXISTS; ++attempt) {
    temporary = temporary_name();
    error = open_at(parent, temporary, GENERIC_WRITE | DELETE, FILE_CREATE, FILE_NON_DIRECTORY_FILE, file);
    if (error && file.handle) delete_by_handle(file.handle.get());
  }
  if (error) return error;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0 && !error) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file.handle.get(), p, chunk, &written, nullptr)) error = last_error();
    else if (written == 0) error = ERROR_WRITE_FAULT;
    p += written;
    left -= written;
  }
  if (!error) error = rename_into(file.handle.get(), parent, name);
  if (error) delete_by_handle(file.handle.get());
  return error;
}

DWORD make_folder_code(const std::string& path, bool parents) {
  std::wstring root;
  std::vector<std::wstring> names;
  if (DWORD error = names_of(path, root, names)) return error;
  if (names.empty()) return parents ? 0 : ERROR_ALREADY_EXISTS;
  Folder folder;
  if (!parents) {
    if (DWORD error = walk(root, names, names.size() - 1, folder)) return error;
    Opened made;
    return open_at(folder, names.back(), kFolderAccess, FILE_CREATE, FILE_DIRECTORY_FILE, made);
  }
  if (DWORD error = open_root(root, folder)) return error;
  for (const std::wstring& name : names) {
    DWORD error = step_into(folder, name, FILE_OPEN_IF);
    if (error == ERROR_DIRECTORY) return ERROR_ALREADY_EXISTS;
    if (error) return error;
  }
  return 0;
}

DWORD remove_code(const std::string& path, bool tree) {
  Folder parent;
  std::wstring name;
  if (DWORD error = open_parent(path, parent, name)) return error;
  Opened target;
  if (DWORD error = open_at(parent, name, DELETE | FILE_LIST_DIRECTORY, FILE_OPEN, 0, target, true)) return error;
  if (target.is_folder() && !target.is_link()) {
    if (tree) return remove_tree(std::move(target));
    std::vector<Listed> entries;
    if (DWORD error = read_entries(target.handle.get(), entries)) return error;
    if (!entries.empty()) return ERROR_DIR_NOT_EMPTY;
  }
  return delete_by_handle(target.handle.get());
}

DWORD list_folder_code(const std::string& path, std::vector<Entry>& entries) {
  std::wstring root;
  std::vector<std::wstring> names;
  if (DWORD error = names_of(path, root, names)) return error;
  Folder folder;
  if (DWORD error = walk(root, names, names.size(), folder)) return error;
  std::vector<Listed> listed;
  if (DWORD error = read_entries(folder.handle.get(), listed)) return error;
  entries.clear();
  for (const Listed& item : listed) {
    Entry out{narrow(item.name.data(), item.name.size())};
    DWORD attributes = item.attributes;
    out.is_symlink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(item.reparse_tag);
    if (out.is_symlink) {
      // A link's kinds are those of what it leads to; nothing when that cannot be opened.
      Opened target;
      attributes = open_raw(folder.handle.get(), item.name, 0, FILE_OPEN, 0, target, false) == 0
                       ? target.attributes
                       : FILE_ATTRIBUTE_DEVICE;
    }
    out.is_directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out.is_file = !out.is_directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    entries.push_back(std::move(out));
  }
  return 0;
}

DWORD exists_code(const std::string& path, bool& found) {
  found = false;
  std::wstring root;
  std::vector<std::wstring> names;
  if (DWORD error = names_of(path, root, names)) return error;
  if (names.empty()) {
    found = true;
    return 0;
  }
  Folder parent;
  DWORD error = walk(root, names, names.size() - 1, parent);
  // A missing folder on the way means nothing is there.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) return 0;
  if (error) return error;
  Opened opened;
  error = open_raw(parent.handle.get(), names.back(), 0, FILE_OPEN, 0, opened);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
  if (error && error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return error;
  found = true;
  return 0;
}

}  // namespace

namespace win32 {
unsigned long read_file(const std::string& path, std::size_t max_bytes, std::string& bytes) {
  return read_file_code(path, max_bytes, bytes);
}
unsigned long replace_file(const std::string& path, std::string_view bytes) { return replace_file_code(path, bytes); }
}  // namespace win32

int read_file(const std::string& path, std::size_t max_bytes, std::string& bytes) {
  return to_errno(read_file_code(path, max_bytes, bytes));
}
int replace_file(const std::string& path, std::string_view bytes) { return to_errno(replace_file_code(path, bytes)); }
int make_folder(const std::string& path, bool parents) { return to_errno(make_folder_code(path, parents)); }
int remove(const std::string& path, bool tree) { return to_errno(remove_code(path, tree)); }
int list_folder(const std::string& path, std::vector<Entry>& entries) {
  return to_errno(list_folder_code(path, entries));
}
int exists(const std::string& path, bool& found) { return to_errno(exists_code(path, found)); }

}  // namespace plix::platform::unlinked
