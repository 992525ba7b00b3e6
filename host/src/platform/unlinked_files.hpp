#pragma once

// File operations that reach their target from the root folder one name at a time without
// following any link (POSIX: by descriptors, unlinked_files.cpp; Windows: by handles,
// unlinked_files_windows.cpp). The callers hand over a path whose links were already resolved
// and checked against the file-system scope; should anyone swap a folder on the way for a link
// meanwhile, the operation fails instead of acting wherever the link leads. Writes are whole or
// nothing: the bytes go to a new file beside the target, which is then renamed over it.
//
// Every function answers 0 or the system's error code.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plix::platform::unlinked {

#ifndef _WIN32
// An open descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// The folder `path` names, opened without following links.
int open_folder(const std::string& path, Fd& folder);
// The folder that holds `path` (opened without following links) and the last name of `path`.
// The root folder has no parent: EINVAL.
int open_parent(const std::string& path, Fd& parent, std::string& name);
#endif

// The file's bytes; EFBIG when it holds more than `max_bytes`, EISDIR for a folder.
int read_file(const std::string& path, std::size_t max_bytes, std::string& bytes);
// Creates or replaces the file, whole or not at all: a failed write leaves the file as it was
// and no temporary file beside it. A link in the target's place is replaced, not followed.
int replace_file(const std::string& path, std::string_view bytes);
// Creates the folder; with `parents` also the missing folders above it, and an existing
// folder is no error.
int make_folder(const std::string& path, bool parents);
// Removes the file, link or empty folder; with `tree` a folder with everything inside it.
int remove(const std::string& path, bool tree);

struct Entry {
  std::string name;
  bool is_directory = false;
  bool is_file = false;
  bool is_symlink = false;  // a link's target kinds are those of what it points to
};
int list_folder(const std::string& path, std::vector<Entry>& entries);
// Whether something (a link included) stands at `path`; 0 with `found` set, or the error.
int exists(const std::string& path, bool& found);

#ifdef _WIN32
// The same reads and writes answering Windows' own error codes, for the host's error texts.
// Paths are the system's: a drive's (C:\Users\...) or a share's (\\server\share\...), with
// either slash. A name through a link fails with ERROR_CANT_RESOLVE_FILENAME (ELOOP above),
// one holding ":" (a stream) or ".." with ERROR_INVALID_NAME.
namespace win32 {
unsigned long read_file(const std::string& path, std::size_t max_bytes, std::string& bytes);
unsigned long replace_file(const std::string& path, std::string_view bytes);
}  // namespace win32
#endif

}  // namespace plix::platform::unlinked
