/*
 * Works on files and folders by absolute path without following a link on the way. A path is split
 * into names, and each folder is opened relative to the descriptor of the one before, so a link
 * swapped in during the walk makes the call fail instead of leading elsewhere. The final step then
 * acts on a name inside the open parent. Functions return 0 or an errno value and hand results
 * back through reference parameters; Fd closes descriptors on every way out.
 */
#include "platform/unlinked_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace plix::platform::unlinked {
namespace {

// O_NOFOLLOW guards just the last name of a path, which is why folders are opened one name at a
// time. O_CLOEXEC keeps the descriptors out of programs started meanwhile.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Callers take 0 for success, so a failure that left errno at 0 is turned into EIO.
int last_error() { return errno != 0 ? errno : EIO; }

// The names of an absolute path, "." and empty names skipped. ".." is refused: the callers
// hand over resolved paths, and one step up would leave what was checked.
int names_of(const std::string& path, std::vector<std::string>& names) {
  // "/a//./b/" gives "a" and "b", and "/" gives no names at all, a case each caller has to handle.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return EINVAL;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(start, slash - start);
    if (name == "..") return EINVAL;
    if (!name.empty() && name != ".") names.push_back(std::move(name));
    start = slash + 1;
  }
  return 0;
}

// The folder `name` inside `at`; a link in its place fails with ELOOP.
int open_step(int at, const std::string& name, Fd& next) {
  next = Fd(::openat(at, name.c_str(), kFolderFlags));
  if (next.get() >= 0) return 0;
  int error = last_error();
  struct stat info {};
  // Linux reports ENOTDIR when O_DIRECTORY and O_NOFOLLOW meet a link, the same as for a plain
  // file. The extra look separates the two and serves the error code alone; the open has already
  // been refused.
  if (error == ENOTDIR && ::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(info.st_mode)) {
    return ELOOP;
  }
  return error;
}

// Walks from the root through `count` names, each a real folder.
int walk(const std::vector<std::string>& names, std::size_t count, Fd& folder) {
  Fd at(::open("/", kFolderFlags));
  if (at.get() < 0) return last_error();
  for (std::size_t i = 0; i < count; ++i) {
    Fd next;
    if (int error = open_step(at.get(), names[i], next)) return error;
    // The move closes the folder just left, so a walk holds at most two descriptors however long
    // the path is.
    at = std::move(next);
  }
  folder = std::move(at);
  return 0;
}

int write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    // A write of nothing without an error becomes EIO, since repeating it might loop for ever.
    if (n <= 0) return n < 0 ? last_error() : EIO;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A fresh name for the temporary file of a write, unlikely to meet any other.
std::string temporary_name() {
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    static unsigned counter = 0;
    auto mix = static_cast<unsigned long long>(::getpid()) << 32 | ++counter;
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(mix >>= 8);
  }
  char text[40];
  // Eight bytes become 16 hex digits, which with ".plix-" and ".tmp" make 26 characters and the
  // ending nul, well within the 40.
  std::snprintf(text, sizeof text, ".plix-%02x%02x%02x%02x%02x%02x%02x%02x.tmp", random[0],
                random[1], random[2], random[3], random[4], random[5], random[6], random[7]);
  return text;
}

// Empties and removes the folder `name` inside `parent`, holding one descriptor per level
// and no recursion: how deep the tree goes is up to whoever made it.
int remove_tree(int parent, const std::string& name) {
  // One folder being emptied. `fd` is the base for calls on its entries. `listing` owns a
  // duplicate descriptor and has no destructor here, so closedir must be called for it on each way
  // out.
  struct Level {
    Fd fd;
    DIR* listing;
    std::string name;
  };
  std::vector<Level> levels;
  auto close_all = [&] {
    for (Level& level : levels) ::closedir(level.listing);
  };
  auto enter = [&](int at, const std::string& child) {
    Fd fd(::openat(at, child.c_str(), kFolderFlags));
    if (fd.get() < 0) return last_error();
    int copy = ::dup(fd.get());
    DIR* listing = copy < 0 ? nullptr : ::fdopendir(copy);
    // Once fdopendir succeeds the copy belongs to the listing; until then it has to be closed by
    // hand.
    if (!listing) {
      int error = last_error();
      if (copy >= 0) ::close(copy);
      return error;
    }
    levels.push_back({std::move(fd), listing, child});
    return 0;
  };
  if (int error = enter(parent, name)) return error;
  while (!levels.empty()) {
    // A reference into the vector: enter() may reallocate it, so `top` must not be used after a
    // child folder has been entered.
    Level& top = levels.back();
    // readdir returns null both at the end and on failure, and errno alone tells them apart, so it
    // is cleared before each call.
    errno = 0;
    dirent* entry = ::readdir(top.listing);
    if (!entry) {
      if (errno != 0) {
        int error = errno;
        close_all();
        return error;
      }
      ::closedir(top.listing);
      std::string done = std::move(top.name);
      // The level leaves the vector before its folder is removed. Its listing is already closed,
      // and close_all would otherwise close it a second time if the removal failed.
      levels.pop_back();
      int at = levels.empty() ? parent : levels.back().fd.get();
      if (::unlinkat(at, done.c_str(), AT_REMOVEDIR) != 0) {
        int error = last_error();
        close_all();
        return error;
      }
      continue;
    }
    std::string child = entry->d_name;
    if (child == "." || child == "..") continue;
    struct stat info {};
    if (::fstatat(top.fd.get(), child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry that someone else removed meanwhile is what was wanted anyway, so it is no error.
      if (errno == ENOENT) continue;
      int error = last_error();
      close_all();
      return error;
    }
    if (S_ISDIR(info.st_mode)) {
      // Goes down first and comes back to the rest of this folder later, since its listing keeps
      // its place. A link put there since the check is refused by O_NOFOLLOW.
      if (int error = enter(top.fd.get(), child)) {
        close_all();
        return error;
      }
    } else if (::unlinkat(top.fd.get(), child.c_str(), 0) != 0 && errno != ENOENT) {
      int error = last_error();
      close_all();
      return error;
    }
  }
  return 0;
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
  // Assigning an Fd to itself would close the descriptor and then keep its number. release() takes
  // ownership from the other object, so a descriptor is closed once.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

int open_folder(const std::string& path, Fd& folder) {
  std::vector<std::string> names;
  if (int error = names_of(path, names)) return error;
  return walk(names, names.size(), folder);
}

int open_parent(const std::string& path, Fd& parent, std::string& name) {
  std::vector<std::string> names;
  if (int error = names_of(path, names)) return error;
  // The root has no parent and no name, so it cannot be read, replaced or removed through this
  // function.
  if (names.empty()) return EINVAL;
  if (int error = walk(names, names.size() - 1, parent)) return error;
  name = names.back();
  return 0;
}

int read_file(const std::string& path, std::size_t max_bytes, std::string& bytes) {
  Fd parent;
  std::string name;
  if (int error = open_parent(path, parent, name)) return error;
  // O_NONBLOCK lets the open of a pipe return at once instead of waiting for a writer, so the type
  // check below is reached. The checks use the open descriptor and so concern the very file that
  // is read.
  Fd file(::openat(parent.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return last_error();
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return last_error();
  if (S_ISDIR(info.st_mode)) return EISDIR;
  // A pipe or a device could keep the call waiting for ever.
  if (!S_ISREG(info.st_mode)) return EINVAL;
  // A file of exactly max_bytes is accepted; one byte more gives EFBIG before anything is read.
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return EFBIG;
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return last_error();
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) return EFBIG;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return 0;
}

int replace_file(const std::string& path, std::string_view bytes) {
  Fd parent;
  std::string name;
  if (int error = open_parent(path, parent, name)) return error;
  // An existing file keeps its permissions; a folder in the target's place fails at once.
  mode_t mode = 0666;
  bool existing = false;
  struct stat info {};
  if (::fstatat(parent.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    // A link in the target's place is not a regular file, so its permissions are not taken over.
    // The rename at the end replaces the link itself, and what it led to stays as it was.
    existing = S_ISREG(info.st_mode);
    if (existing) mode = info.st_mode & 07777;
    // A file the user may not write stays as it is, although its folder would let a new one
    // take its name.
    if (existing) {
      Fd probe(::openat(parent.get(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (probe.get() < 0) return last_error();
    }
  }
  std::string temporary;
  Fd file;
  // O_EXCL makes a name that is already taken fail with EEXIST, and just that error leads to
  // another name. After 16 such names the call gives up.
  for (int attempt = 0; attempt < 16 && file.get() < 0; ++attempt) {
    temporary = temporary_name();
    file = Fd(::openat(parent.get(), temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (file.get() < 0 && errno != EEXIST) return last_error();
  }
  if (file.get() < 0) return EEXIST;
  int error = write_all(file.get(), bytes);
  // The umask was applied when the file was created: mode 0664 under umask 022 comes out as 0644.
  // This restores the exact bits of the old file.
  if (!error && existing && ::fchmod(file.get(), mode) != 0) error = last_error();
  // Closed before the rename so that a late write error still prevents the replacement. release()
  // keeps the destructor from closing the same number again.
  if (!error && ::close(file.release()) != 0 && errno != EINTR) error = last_error();
  // The temporary file lies in the same folder, so the rename stays within one file system and a
  // reader finds either the old content or the new one, whole.
  if (!error && ::renameat(parent.get(), temporary.c_str(), parent.get(), name.c_str()) != 0) {
    error = last_error();
  }
  if (error) ::unlinkat(parent.get(), temporary.c_str(), 0);
  return error;
}

int make_folder(const std::string& path, bool parents) {
  std::vector<std::string> names;
  if (int error = names_of(path, names)) return error;
  // The path was the root, which exists: fine when parents are wanted, EEXIST like any other
  // existing folder when not.
  if (names.empty()) return parents ? 0 : EEXIST;
  if (!parents) {
    Fd parent;
    if (int error = walk(names, names.size() - 1, parent)) return error;
    return ::mkdirat(parent.get(), names.back().c_str(), 0777) == 0 ? 0 : last_error();
  }
  Fd at(::open("/", kFolderFlags));
  if (at.get() < 0) return last_error();
  for (const std::string& name : names) {
    // An entry that is already there is accepted for now; open_step then shows whether it is a
    // real folder. A file gives ENOTDIR, passed on as EEXIST, and a link gives ELOOP.
    if (::mkdirat(at.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return last_error();
    Fd next;
    if (int error = open_step(at.get(), name, next)) return error == ENOTDIR ? EEXIST : error;
    at = std::move(next);
  }
  return 0;
}

int remove(const std::string& path, bool tree) {
  Fd parent;
  std::string name;
  if (int error = open_parent(path, parent, name)) return error;
  struct stat info {};
  if (::fstatat(parent.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return last_error();
  // The look does not follow links, so a link to a folder counts as no folder and is removed
  // itself.
  if (!S_ISDIR(info.st_mode)) {
    return ::unlinkat(parent.get(), name.c_str(), 0) == 0 ? 0 : last_error();
  }
  if (tree) return remove_tree(parent.get(), name);
  return ::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) == 0 ? 0 : last_error();
}

int list_folder(const std::string& path, std::vector<Entry>& entries) {
  Fd folder;
  if (int error = open_folder(path, folder)) return error;
  // The listing takes over the copy, while `folder` stays open as the base for looking at each
  // entry.
  int copy = ::dup(folder.get());
  DIR* listing = copy < 0 ? nullptr : ::fdopendir(copy);
  if (!listing) {
    int error = last_error();
    if (copy >= 0) ::close(copy);
    return error;
  }
  entries.clear();
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(listing);
    if (!entry) break;
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    Entry out{name};
    struct stat info {};
    if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      out.is_symlink = S_ISLNK(info.st_mode);
      // For a link the second look follows it, so the two flags below describe its target. If the
      // target is missing, the cleared info makes both false.
      if (out.is_symlink && ::fstatat(folder.get(), name.c_str(), &info, 0) != 0) info = {};
      out.is_directory = S_ISDIR(info.st_mode);
      out.is_file = S_ISREG(info.st_mode);
    }
    entries.push_back(std::move(out));
  }
  // Read before closedir can change it: 0 at the regular end, otherwise the failure of readdir.
  // After a failure the entries read so far remain in the vector.
  int error = errno;
  ::closedir(listing);
  return error;
}

int exists(const std::string& path, bool& found) {
  found = false;
  Fd parent;
  std::string name;
  std::vector<std::string> names;
  if (int error = names_of(path, names)) return error;
  if (names.empty()) {
    found = true;
    return 0;
  }
  // A link on the way comes back as ELOOP and is returned as an error, not as "not found". A link
  // in the last place counts as found even if it leads nowhere.
  int error = walk(names, names.size() - 1, parent);
  // A missing folder on the way means nothing is there.
  if (error == ENOENT || error == ENOTDIR) return 0;
  if (error) return error;
  struct stat info {};
  if (::fstatat(parent.get(), names.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    found = true;
    return 0;
  }
  return errno == ENOENT || errno == ENOTDIR ? 0 : last_error();
}

}  // namespace plix::platform::unlinked
