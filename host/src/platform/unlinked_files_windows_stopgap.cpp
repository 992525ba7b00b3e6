// The file-system plug-in's file operations for the Windows program until the race-free Windows
// versions are in: std::filesystem on the path as it was checked. Whole-or-nothing writes are
// kept (a new file beside the target, moved over it); a folder swapped for a link between the
// scope's check and the operation is not caught here.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/unlinked_files.hpp"

namespace plix::platform::unlinked {
namespace fs = std::filesystem;
namespace {

// Gives the errno value that the operations below return, 0 meaning success. Comparing with
// std::errc goes by the portable meaning, so a Windows system code matches too; a code with no
// case here comes out as EIO.
int code_of(const std::error_code& error) {
  if (!error) return 0;
  if (error == std::errc::no_such_file_or_directory) return ENOENT;
  if (error == std::errc::file_exists) return EEXIST;
  if (error == std::errc::permission_denied) return EACCES;
  if (error == std::errc::directory_not_empty) return ENOTEMPTY;
  if (error == std::errc::not_a_directory) return ENOTDIR;
  if (error == std::errc::is_a_directory) return EISDIR;
  return EIO;
}

// Copying into a u8string makes fs::path take the bytes as UTF-8; from a plain std::string Windows
// would read them in its own code page.
fs::path native(const std::string& path) {
  return fs::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

int read_file(const std::string& path, std::size_t max_bytes, std::string& bytes) {
  std::error_code error;
  const fs::path file = native(path);
  if (fs::is_directory(file, error)) return EISDIR;
  auto size = fs::file_size(file, error);
  if (error) return code_of(error);
  if (size > max_bytes) return EFBIG;
  std::ifstream in(file, std::ios::binary);
  if (!in) return EACCES;
  // The size was taken before the file was opened, so a file that has shrunk since gives a short
  // read and EIO.
  bytes.assign(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  return in.gcount() == static_cast<std::streamsize>(size) ? 0 : EIO;
}

int replace_file(const std::string& path, std::string_view bytes) {
  const fs::path target = native(path);
  fs::path partial = target;
  partial += ".plix-partial";
  {
    // The block ends the stream's life before the rename, because Windows does not move a file
    // that is open without delete sharing.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return fs::exists(target.parent_path()) ? EACCES : ENOENT;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      out.close();
      std::error_code ignored;
      fs::remove(partial, ignored);
      return EIO;
    }
  }
  std::error_code error;
  fs::rename(partial, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(partial, ignored);
  }
  return code_of(error);
}

int make_folder(const std::string& path, bool parents) {
  std::error_code error;
  const fs::path folder = native(path);
  if (parents) {
    fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder)) return EEXIST;
    return code_of(error);
  }
  // False without an error means the folder was there already: EEXIST here, yet success when
  // parents is set.
  if (!fs::create_directory(folder, error) && !error) return EEXIST;
  return code_of(error);
}

int remove(const std::string& path, bool tree) {
  std::error_code error;
  const fs::path target = native(path);
  // symlink_status looks at the link itself, so a link whose target is gone can still be removed.
  if (!fs::exists(fs::symlink_status(target, error))) return ENOENT;
  if (tree) {
    fs::remove_all(target, error);
  } else {
    fs::remove(target, error);
  }
  return code_of(error);
}

int list_folder(const std::string& path, std::vector<Entry>& entries) {
  std::error_code error;
  fs::directory_iterator folder(native(path), error);
  if (error) return code_of(error);
  for (const auto& item : folder) {
    Entry entry;
    auto name = item.path().filename().u8string();
    entry.name.assign(name.begin(), name.end());
    // The other two queries follow a link, so a link to a folder has is_symlink and is_directory
    // both set.
    entry.is_symlink = item.is_symlink(error);
    entry.is_directory = item.is_directory(error);
    entry.is_file = item.is_regular_file(error);
    entries.push_back(std::move(entry));
  }
  return 0;
}

int exists(const std::string& path, bool& found) {
  std::error_code error;
  auto status = fs::symlink_status(native(path), error);
  // A missing path is an answer, not a failure; found is written only when 0 is returned.
  if (error && error != std::errc::no_such_file_or_directory) return code_of(error);
  found = fs::exists(status);
  return 0;
}

}  // namespace plix::platform::unlinked
