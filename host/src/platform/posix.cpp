// The platform layer on POSIX systems, with this machine's programs in place of the
// Windows ones and the same texts.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/platform.hpp"
#include "platform/unlinked_files.hpp"

// The C library's table of this process's variables: "NAME=value" strings, ended by a null
// pointer. child_environment copies from it and leaves it unchanged.
extern char** environ;

namespace plix::platform {
namespace {

Result<void> os_failure(int code) { return Result<void>::failure(host_error_string(code)); }

// A relative path that begins with "-" would read as an option to the started program.
std::string as_operand(const std::string& path) {
  // For example "-a.zip" becomes "./-a.zip", the same file under a name no option parser takes for
  // a switch, while "a.zip" and "/x/a.zip" stay as they are. The test for an empty text comes
  // first because front() needs at least one character.
  return !path.empty() && path.front() == '-' ? "./" + path : path;
}

// The child's environment: ours, with the launch's variables replacing any of the same name.
std::vector<std::string> child_environment(const Launch& launch) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    bool replaced = false;
    // The "=" belongs to the comparison: a launch that sets HOME drops "HOME=/u" but keeps
    // "HOMEPAGE=x".
    for (const auto& [name, value] : launch.extra_environment)
      if (text.starts_with(name + "=")) replaced = true;
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : launch.extra_environment) entries.push_back(name + "=" + value);
  return entries;
}

// Builds the null-ended pointer array that posix_spawn expects for arguments and environment. The
// pointers lead into the strings of `texts`, so that vector must outlive the result and stay
// unchanged while it is in use.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Starts the launch; `quiet` gives it empty input and throws its output away.
Result<pid_t> spawn(const Launch& launch, bool quiet) {
  // C strings end at the first nul, so the program would receive a shortened argument. Such a
  // launch is refused before anything starts.
  if (launch_has_nul(launch)) return Result<pid_t>::failure(std::string(kNulInArgument));
  std::string program = launch.program;
  // posix_spawn takes a path and does not search PATH, so a bare name is resolved here first. A
  // name with a slash is used as given, and if it is wrong the error comes from posix_spawn
  // itself.
  if (program.find('/') == std::string::npos) {
    auto found = find_program(program);
    if (!found) return Result<pid_t>::failure(found.error());
    program = found.value();
  }
  // The first argument is the program's name as the launch gave it, not the path found above. For
  // "curl" the child sees "curl" while "/usr/bin/curl" may be what runs.
  std::vector<std::string> argv_texts{launch.program};
  argv_texts.insert(argv_texts.end(), launch.args.begin(), launch.args.end());
  auto env_texts = child_environment(launch);
  auto argv = pointers(argv_texts);
  auto envp = pointers(env_texts);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These opens are carried out in the child and replace its standard input, output and error; our
  // own descriptors are untouched. Without them the child shares ours.
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  // posix_spawn returns its error code instead of setting errno, so the result goes into the
  // message directly.
  int status = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) return Result<pid_t>::failure(host_error_string(status));
  return pid;
}

// The lock and the key are function-local statics, built on first use, so neither depends on the
// order in which global objects are constructed. Code that touches installer_key() holds this
// lock.
std::mutex& key_lock() {
  static std::mutex lock;
  return lock;
}
std::string& installer_key() {
  static std::string key;
  return key;
}

// Both ways of starting a program go through spawn(). start() returns at once and leaves the child
// to a waiting thread, while run() silences the child and waits for it up to a limit. Each child
// must be waited for exactly once, since its process id may be reused afterwards.
class SystemProcesses final : public Processes {
 public:
  Result<void> start(const Launch& launch) override {
    auto pid = spawn(launch, false);
    if (!pid) return Result<void>::failure(pid.error());
    // Nobody waits for the program; this reaps it when it ends so it leaves no zombie.
    std::thread([p = pid.value()] { waitpid(p, nullptr, 0); }).detach();
    return {};
  }

  Result<int> run(const Launch& launch, std::chrono::milliseconds limit) override {
    auto pid = spawn(launch, true);
    if (!pid) return Result<int>::failure(pid.error());
    // The clock starts after the spawn and is a steady one, so a change of the system time neither
    // shortens nor lengthens the limit.
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
      // WNOHANG makes this a poll: 0 means the child still runs, its id means it has ended and is
      // reaped. An interrupted call falls through to the deadline check and is tried again on the
      // next round.
      pid_t done = waitpid(pid.value(), &status, WNOHANG);
      if (done == pid.value()) break;
      if (done < 0 && errno != EINTR) return Result<int>::failure(host_error_string(errno));
      // The poll comes before this check, so a child that has already ended is reported as ended
      // even with a limit of zero.
      if (std::chrono::steady_clock::now() >= deadline) {
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows reaps the child.
        // The signal goes to this one process and not to programs it has started itself.
        kill(pid.value(), SIGKILL);
        waitpid(pid.value(), &status, 0);
        return kRunTimedOut;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An exit code exists only after a normal exit. A child ended by a signal yields kRunTimedOut,
    // the same value as one that ran past the limit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : kRunTimedOut;
  }

  Result<void> check_signature(const std::string& path) override {
    if (contains_nul(path)) return Result<void>::failure(std::string(kNulInArgument));
    // A missing installer is the system's own error, as its start would be.
    if (::access(path.c_str(), F_OK) != 0) return os_failure(errno);
    std::string key;
    {
      // The key is copied under the lock and used after it is released, so a slow check of a large
      // file does not hold up trust_installer_key.
      std::lock_guard guard(key_lock());
      key = installer_key();
    }
    auto checked = check_detached_signature(path, key);
    if (!checked) return Result<void>::failure(std::string(kUntrustedPrefix) + checked.error());
    return {};
  }

  // _exit ends the process without running atexit handlers or static destructors and without
  // flushing C streams. The cleanup that app_temp_folder registers therefore does not run on this
  // path.
  void exit_process(int code) override { _exit(code); }
};

}  // namespace

// Replaces the key for later calls of check_signature. A check that has already taken its copy
// finishes with the previous key.
void trust_installer_key(std::string public_key) {
  std::lock_guard guard(key_lock());
  installer_key() = std::move(public_key);
}

ErrorCodes error_codes() { return {ENOENT, ENOENT, EACCES}; }

// For ENOENT on Linux this gives "No such file or directory (os error 2)". The number stays
// readable even where the system's text is translated.
std::string host_error_string(int os_code) {
  return std::string(std::strerror(os_code)) + " (os error " + std::to_string(os_code) + ")";
}

Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (contains_nul(path)) return Result<void>::failure(std::string(kNulInPath));
  // The target itself is truncated and written in place, through a link if there is one. An error
  // midway therefore leaves a partly written file; replace_checked_file goes through a temporary
  // file instead. The mode 0666 is narrowed by the umask.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return os_failure(errno);
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved before close, which may overwrite it. A write that takes no bytes sets no
      // errno, so it is reported as EIO instead of being repeated without end.
      int code = n < 0 ? errno : EIO;
      ::close(fd);
      return os_failure(code);
    }
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write as late as close, so its result counts. An interrupted
  // close is not repeated, because the descriptor may already be released and its number in use
  // elsewhere.
  if (::close(fd) != 0 && errno != EINTR) return os_failure(errno);
  return {};
}

Result<std::vector<std::uint8_t>> read_file(const std::string& path) {
  using R = Result<std::vector<std::uint8_t>>;
  if (contains_nul(path)) return R::failure(std::string(kNulInPath));
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return R::failure(host_error_string(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  // Reads until the end instead of trusting a size asked for beforehand, so files that report size
  // 0, such as those under /proc, are read whole. There is no upper limit here; read_checked_file
  // has one.
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int code = errno;
      ::close(fd);
      return R::failure(host_error_string(code));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

Result<void> replace_checked_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (contains_nul(path)) return Result<void>::failure(std::string(kNulInPath));
  // unlinked::replace_file takes a text view, so the bytes are reinterpreted without a copy. It
  // needs an absolute path without "..", and refuses links on the way to the file.
  int error = unlinked::replace_file(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (error) return os_failure(error);
  return {};
}

Result<std::vector<std::uint8_t>> read_checked_file(const std::string& path, std::size_t max_bytes) {
  using R = Result<std::vector<std::uint8_t>>;
  if (contains_nul(path)) return R::failure(std::string(kNulInPath));
  std::string bytes;
  if (int error = unlinked::read_file(path, max_bytes, bytes)) return R::failure(host_error_string(error));
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

Result<void> create_folders(const std::string& path) {
  if (contains_nul(path)) return Result<void>::failure(std::string(kNulInPath));
  std::error_code error;
  // Folders that already exist are no error, so the call can be repeated. The error_code overload
  // reports a failure instead of throwing.
  std::filesystem::create_directories(path, error);
  if (error) return os_failure(error.value());
  return {};
}

Result<void> remove_file(const std::string& path) {
  if (contains_nul(path)) return Result<void>::failure(std::string(kNulInPath));
  // unlink removes a link itself and not what it leads to, and it fails on a folder.
  if (::unlink(path.c_str()) != 0) return os_failure(errno);
  return {};
}

Result<void> remove_file_beneath(const std::string& folder, const std::string& path) {
  if (contains_nul(folder) || contains_nul(path)) return Result<void>::failure(std::string(kNulInPath));
  // Purely textual: with folder "/a/b", "/a/b/c/d" gives "c/d", while "/a/b/../x" is first reduced
  // to "/a/x" and gives "../x", which is refused. A mix of relative and absolute paths gives an
  // empty result, refused as well.
  const std::filesystem::path inside =
      std::filesystem::path(path).lexically_normal().lexically_relative(std::filesystem::path(folder).lexically_normal());
  if (inside.empty() || *inside.begin() == "..") return os_failure(EINVAL);
  // The folder itself as the system reaches it; below it, no link is followed (unlinked::remove
  // walks from the root and fails at a link).
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return os_failure(errno);
  // The checked remainder is joined to the resolved folder, so links in the folder's own path are
  // already gone when unlinked::remove walks it.
  std::string target = (std::filesystem::path(real) / inside).string();
  std::free(real);
  // With false, a folder at the target goes only if it is empty.
  if (int error = unlinked::remove(target, false)) return os_failure(error);
  return {};
}

Result<void> remove_tree(const std::string& path) {
  if (contains_nul(path)) return Result<void>::failure(std::string(kNulInPath));
  std::error_code error;
  // A path that does not exist is no error. Links inside the tree are removed as links, and what
  // they lead to stays.
  std::filesystem::remove_all(path, error);
  if (error) return os_failure(error.value());
  return {};
}

Result<void> rename_file(const std::string& from, const std::string& to) {
  if (contains_nul(from) || contains_nul(to)) return Result<void>::failure(std::string(kNulInPath));
  // An existing file at `to` is replaced in one step. A move to another file system fails with
  // EXDEV, because rename copies nothing.
  if (::rename(from.c_str(), to.c_str()) != 0) return os_failure(errno);
  return {};
}

Result<std::vector<std::string>> list_folder(const std::string& path) {
  using R = Result<std::vector<std::string>>;
  if (contains_nul(path)) return R::failure(std::string(kNulInPath));
  std::error_code error;
  std::filesystem::directory_iterator it(path, error), end;
  if (error) return R::failure(host_error_string(error.value()));
  std::vector<std::string> names;
  // increment() reports through the error code where ++ would throw. The iterator leaves out "."
  // and ".." itself.
  for (; it != end; it.increment(error)) {
    if (error) break;
    names.push_back(it->path().filename().string());
  }
  return names;
}

std::optional<std::uint64_t> file_size(const std::string& path) {
  struct stat info{};
  // stat follows links, so a link to a regular file gives that file's size. Folders, pipes and
  // devices have no size here, which keeps them apart from an empty file with size 0.
  if (contains_nul(path) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

bool is_folder(const std::string& path) {
  struct stat info{};
  return !contains_nul(path) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string absolute_path(const std::string& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

std::string join_path(const std::string& folder, std::string_view name) {
  // "/a" and "b" give "/a/b", "/" and "b" give "/b", and an empty folder gives the name alone. The
  // name is not examined, so one with slashes or ".." goes in as it is.
  if (folder.empty() || folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

Result<std::string> private_folder_in(const std::string& base, std::string_view name) {
  using R = Result<std::string>;
  std::string path = join_path(base, name);
  // A relative base would make the folder depend on the current one, so it is refused along with
  // an empty one.
  if (contains_nul(path) || base.empty() || base.front() != '/') return R::failure(std::string(kNulInPath));
  // An existing entry is accepted at this point, whatever it is. The open and the checks after it
  // decide whether it can be used.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return R::failure(host_error_string(errno));
  // A link or a file planted in its place fails to open as a folder.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return R::failure("the temporary folder " + path + " is not a folder of its own: " +
                                host_error_string(errno == ENOTDIR ? ELOOP : errno));
  // Owner and permissions are read and changed through the open descriptor, so they concern the
  // very folder that was opened, even if its name is given to something else meanwhile. A folder
  // of ours that is open to group or others is narrowed to 0700.
  struct stat info{};
  std::optional<std::string> refusal;
  if (::fstat(fd, &info) != 0) {
    refusal = host_error_string(errno);
  } else if (info.st_uid != ::geteuid()) {
    refusal = "the temporary folder " + path + " belongs to another user";
  } else if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    refusal = host_error_string(errno);
  }
  ::close(fd);
  if (refusal) return R::failure(*refusal);
  return path;
}

Result<std::string> app_temp_folder() {
  // This choice has a fixed name, so later runs find the same folder again, and it is not removed
  // at exit. The variable is read on each call, whereas the folder made below is kept for the
  // whole run.
  if (auto runtime = environment("XDG_RUNTIME_DIR"); runtime && !runtime->empty() && runtime->front() == '/')
    return private_folder_in(*runtime, kAppTempName);
  // One fresh folder for the whole run, made on first use.
  static const Result<std::string> fresh = [] {
    std::string base = environment("TMPDIR").value_or("/tmp");
    if (base.empty() || base.front() != '/') base = "/tmp";
    // mkdtemp overwrites the six X in place and creates the folder with mode 0700, so afterwards
    // `pattern` holds the real path.
    std::string pattern = join_path(base, std::string(kAppTempName) + "-XXXXXX");
    if (contains_nul(pattern) || !::mkdtemp(pattern.data()))
      return Result<std::string>::failure(host_error_string(errno));
    // The handler below captures nothing, as atexit requires, so it needs a static to read the
    // path from. Being constructed before the handler is registered, the string is destroyed after
    // the handler has run.
    static std::string made;
    made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return Result<std::string>(pattern);
  }();
  // A failure is kept like a success: later calls return the same error and do not try again.
  return fresh;
}

// An unset variable gives nullopt and one set to nothing gives an empty string; callers that need
// a usable path test for both. The value is copied because a later change of the environment may
// invalidate the pointer.
std::optional<std::string> environment(const std::string& name) {
  if (contains_nul(name)) return std::nullopt;
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

Result<std::string> find_program(const std::string& name) {
  using R = Result<std::string>;
  if (contains_nul(name)) return R::failure(std::string(kNulInArgument));
  // A name with a slash is a path already and is returned without a look at the disk.
  if (name.find('/') != std::string::npos) return name;
  auto path = environment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t begin = 0;
  // The last entry has no colon after it, hence the npos case. For "/a:/b" the first round takes
  // "/a" and sets begin to 3, the second takes "/b" and sets it to 6, past the size of 5, which
  // ends the loop.
  while (begin <= path.size()) {
    std::size_t end = path.find(':', begin);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(begin, end - begin);
    begin = end + 1;
    // An empty or relative entry would mean the current folder, which is never searched.
    if (folder.empty() || folder.front() != '/') continue;
    std::string candidate = join_path(folder, name);
    // Folders often carry the execute bit as well, so the regular-file test is needed beside
    // access(). An entry that fails either test is passed over and the search goes on.
    struct stat info{};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return R::failure(std::string(kProgramNotFound));
}

Processes& system_processes() {
  static SystemProcesses processes;
  return processes;
}

// Opening a file would run or show it; a file is shown by opening the folder that holds it.
// The folder goes with a trailing separator: should a file be put in its place meanwhile, the
// name no longer opens at all rather than opening that file.
Launch Programs::reveal(const std::string& path, bool path_is_folder) {
  // For the file "/a/b.txt" the target is "/a/", and for the folder "/a" it is "/a/" too. The path
  // is made absolute first, so the result does not depend on the started program's current folder.
  std::filesystem::path absolute(absolute_path(path));
  std::string target = path_is_folder ? absolute.string() : absolute.parent_path().string();
  if (target.empty() || target.back() != '/') target += '/';
  return {"xdg-open", {target}, false, {}};
}

Launch Programs::open_address(const std::string& url) { return {"xdg-open", {url}, true, {}}; }

// The second attempt reads the address and the file from its environment, so no character
// of theirs can change the script, and follows no redirection away from https.
std::vector<Launch> Programs::downloads(const std::string& url, const std::string& file) {
  // Passed whole as the argument of -c. The timeout of 120 seconds applies to each blocking
  // network step, not to the whole download. urllib.error needs no import of its own because
  // urllib.request loads it.
  static constexpr const char* kScript = R"(import os, shutil, urllib.request
class HttpsOnly(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, req, fp, code, msg, headers, newurl):
        if not newurl.lower().startswith("https://"):
            raise urllib.error.HTTPError(newurl, code, "redirect away from https", headers, fp)
        return super().redirect_request(req, fp, code, msg, headers, newurl)
request = urllib.request.Request(os.environ["PLIX_DOWNLOAD_URL"], headers={"User-Agent": "Mozilla/5.0"})
with urllib.request.build_opener(HttpsOnly).open(request, timeout=120) as answer, open(os.environ["PLIX_DOWNLOAD_FILE"], "wb") as out:
    shutil.copyfileobj(answer, out)
)";
  // -f makes curl fail on an HTTP error instead of saving the error page as the file, and
  // --proto-redir limits the redirects that -L follows to https. -s hides the progress display
  // while -S keeps error messages. The script opens its file by name from the environment, so it
  // needs no as_operand.
  return {
      {"curl", {"-L", "-f", "-s", "-S", "--proto-redir", "=https", "-o", as_operand(file), url},
       true, {}},
      {"python3", {"-c", kScript}, true, {{"PLIX_DOWNLOAD_URL", url}, {"PLIX_DOWNLOAD_FILE", file}}},
  };
}

Launch Programs::extract(const std::string& zip, const std::string& folder) {
  // -o overwrites existing files without asking; a question would wait for an answer that may
  // never come. Both paths pass through as_operand so that neither reads as an option.
  return {"unzip", {"-qq", "-o", as_operand(zip), "-d", as_operand(folder)}, true, {}};
}

// $TMPDIR and /tmp may be shared with other users, who could swap the download before it
// starts: the fallback is the application's own temporary folder.
std::vector<std::string> Programs::work_dir_variables() { return {"XDG_CACHE_HOME"}; }
// The user's cache folder where XDG_CACHE_HOME names none: never the application's temporary
// folder, whose files the page may write.
std::string Programs::work_dir_fallback() {
  auto home = environment("HOME");
  // An empty result means there is no usable folder. A relative HOME counts as none, since it
  // would depend on the current folder.
  if (!home || home->empty() || home->front() != '/') return {};
  return join_path(*home, ".cache");
}

}  // namespace plix::platform
