/*
 * Gives tests their surroundings and puts things back afterwards. ScopedVariable and TempFolder do
 * their work in the constructor and undo it in the destructor, so the cleanup also happens when a
 * test leaves early. A typical test points the test program at a marker file inside a TempFolder
 * through variables, starts it, and collects the text with wait_for_file. Variables belong to the
 * whole process, so tests that change them must not run side by side in one process.
 */
#pragma once

// Small helpers the host's tests share: a scratch folder, variables, and the harmless
// test program that lies beside the test executable.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "path_scope.hpp"

namespace plix::test {

inline std::filesystem::path own_folder() {
#ifdef _WIN32
  wchar_t buffer[32768];
  DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  return std::filesystem::path(std::wstring(buffer, n)).parent_path();
#else
  // The kernel's link to the running executable, so the result does not depend on the current
  // folder or on how the test was started.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

inline std::string test_program() {
#ifdef _WIN32
  return (own_folder() / "plix_test_program.exe").string();
#else
  return (own_folder() / "plix_test_program").string();
#endif
}

inline void set_variable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // The C runtime keeps its own copy of the variables, which getenv reads, beside the process's
  // block, which started programs inherit; both are set. An empty text removes the variable from
  // the first, a null pointer removes it from the second.
  _putenv_s(name.c_str(), value ? value->c_str() : "");
  SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
#else
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
#endif
}

// A variable set for one test and put back after it.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    // The old value is copied before the change. If there was none, old_ stays empty and the
    // destructor unsets the variable instead of leaving it blank.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    set_variable(name_, value);
  }
  ~ScopedVariable() { set_variable(name_, old_); }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("plix-test-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    // A test may have taken rights away from the folder, and without write permission its entries
    // could not be removed. Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string read_all(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are on Windows. A file that cannot be opened gives an
  // empty text.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_all(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Waits for a file that a started program writes.
inline std::optional<std::string> wait_for_file(const std::filesystem::path& path,
                                                std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // The first sight of the name counts as complete, so the writer must rename a finished file
    // into place, as the test program does with its ".part" file.
    if (std::filesystem::exists(path)) return read_all(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// The scope of the tests: everything under one folder.
class FolderScope final : public PathScope {
 public:
  explicit FolderScope(std::string root) : root_(std::move(root)) {}
  std::optional<std::string> check(std::string_view path) const override {
    // nullopt means allowed, and a text is the reason for a refusal. The comparison is on plain
    // text, so paths must be spelled the way the root is.
    if (path.starts_with(root_)) return std::nullopt;
    return "forbidden path: " + std::string(path);
  }

 private:
  std::string root_;
};

}  // namespace plix::test
