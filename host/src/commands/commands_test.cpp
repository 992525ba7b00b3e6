#include "commands/commands.hpp"
#include "commands/test_signer.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "commands/fake_processes.hpp"
#include "platform/test_support.hpp"

namespace plix::commands {
namespace {

using platform::host_error_string;
using platform::Launch;
using test::read_all;
using test::write_all;

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

class Commands : public ::testing::Test {
 protected:
  test::TempFolder folder;
  test::FolderScope scope{folder.path().string()};
  test::FakeProcesses processes;
  Context ctx{scope, processes};
  platform::ErrorCodes codes = platform::error_codes();
};

TEST_F(Commands, WritesReplaceTheWholeFile) {
  struct Case {
    std::string name, before;
    std::function<Result<void>(const Context&, const std::string&)> write;
    std::string after;
  };
  const std::string binary("\0\x01\xff\r\n", 5);
  const Case cases[] = {
      {"new bytes", "", [&](auto& c, auto& p) { return save_file(c, p, bytes_of(binary)); }, binary},
      {"empty bytes over content", "old content", [](auto& c, auto& p) { return save_file(c, p, {}); }, ""},
      {"empty text over content", "old content", [](auto& c, auto& p) { return save_text_file(c, p, ""); }, ""},
      {"text kept as given, no byte-order mark", "a much longer old content",
       [](auto& c, auto& p) { return save_text_file(c, p, "line\r\nzweite Zeile \xc3\xa4\n"); },
       "line\r\nzweite Zeile \xc3\xa4\n"},
  };
  for (const auto& c : cases) {
    std::string path = folder / "file.json";
    std::filesystem::remove(path);
    if (!c.before.empty()) write_all(path, c.before);
    auto written = c.write(ctx, path);
    ASSERT_TRUE(written) << c.name << ": " << written.error();
    EXPECT_EQ(read_all(path), c.after) << c.name;
  }
}

TEST_F(Commands, FileCommandFailures) {
  write_all(folder / "latin1.txt", "caf\xe9");
  write_all(folder / "surrogate.txt", "\xed\xa0\x80");
  write_all(folder / "overlong.txt", "\xc0\xaf");
  write_all(folder / "cut.txt", "ok \xe2\x82");
  std::string outside = (folder.path().parent_path() / "plix-outside.txt").string();
  std::string nul_path = (folder / "a") + std::string("\0b", 2);
  struct Case {
    std::string name;
    std::function<std::string()> error;
    std::string expected;
  };
  auto error_of = [](auto result) { return result ? std::string("(no error)") : result.error(); };
  const Case cases[] = {
      {"save into a missing folder",
       [&] { return error_of(save_text_file(ctx, folder / "missing/x.json", "{}")); },
       host_error_string(codes.path_not_found)},
      {"read a missing file", [&] { return error_of(read_text_file(ctx, folder / "none.txt")); },
       host_error_string(codes.file_not_found)},
      {"single-byte code page", [&] { return error_of(read_text_file(ctx, folder / "latin1.txt")); },
       std::string(platform::kInvalidUtf8)},
      {"surrogate", [&] { return error_of(read_text_file(ctx, folder / "surrogate.txt")); },
       std::string(platform::kInvalidUtf8)},
      {"overlong", [&] { return error_of(read_text_file(ctx, folder / "overlong.txt")); },
       std::string(platform::kInvalidUtf8)},
      {"cut sequence", [&] { return error_of(read_text_file(ctx, folder / "cut.txt")); },
       std::string(platform::kInvalidUtf8)},
      {"NUL in save_file", [&] { return error_of(save_file(ctx, nul_path, {})); },
       std::string(platform::kNulInPath)},
      {"NUL in save_text_file", [&] { return error_of(save_text_file(ctx, nul_path, "")); },
       std::string(platform::kNulInPath)},
      {"NUL in read_text_file", [&] { return error_of(read_text_file(ctx, nul_path)); },
       std::string(platform::kNulInPath)},
      {"save outside the scope", [&] { return error_of(save_text_file(ctx, outside, "x")); },
       "forbidden path: " + outside},
      {"save bytes outside the scope", [&] { return error_of(save_file(ctx, outside, {1})); },
       "forbidden path: " + outside},
      {"read outside the scope", [&] { return error_of(read_text_file(ctx, outside)); },
       "forbidden path: " + outside},
      // A trailing separator names a folder; the file is not written under the name before it.
      {"save text to a folder's name", [&] { return error_of(save_text_file(ctx, folder / "x.png/", "x")); },
       std::string(kNamesAFolderPrefix) + (folder / "x.png/")},
      {"save bytes to a folder's name", [&] { return error_of(save_file(ctx, folder / "x.png/", {1})); },
       std::string(kNamesAFolderPrefix) + (folder / "x.png/")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error(), c.expected) << c.name;
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(folder / "a"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
}

TEST_F(Commands, ReadAnswersTheTextUnchanged) {
  const std::string texts[] = {"", "\xef\xbb\xbf{\"a\": 1}\r\n", "Zoë \xf0\x9f\x98\x80\n"};
  for (const auto& text : texts) {
    write_all(folder / "t.txt", text);
    auto read = read_text_file(ctx, folder / "t.txt");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value(), text);
  }
}

// Saving over a read-only file is refused by the system and leaves the file as it was.
// Root may write anything, so there the save runs in a child without those rights.
TEST_F(Commands, SaveOverReadOnlyFileIsRefused) {
  std::string path = folder / "locked.json";
  write_all(path, "kept");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  std::string error;
#ifdef _WIN32
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  // Wine run by root maps the attribute to Unix rights that root ignores.
  HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    GTEST_SKIP() << "this system lets the test write read-only files";
  }
  auto saved = save_text_file(ctx, path, "new");
  ASSERT_FALSE(saved);
  error = saved.error();
#else
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    auto saved = save_text_file(ctx, path, "new");
    std::string text = saved ? "(saved)" : saved.error();
    (void)!write(pipe_ends[1], text.data(), text.size());
    _exit(0);
  }
  close(pipe_ends[1]);
  char buffer[512];
  ssize_t n;
  while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) error.append(buffer, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
  EXPECT_EQ(error, host_error_string(codes.access_denied));
  EXPECT_EQ(read_all(path), "kept");
}

TEST_F(Commands, RevealShowsAFolderAndSelectsAFile) {
  std::string with_blanks = folder / "Generated Cards";
  std::filesystem::create_directories(with_blanks);
  std::string file = folder / "Generated Cards/run.bat";
  write_all(file, "echo");
  ASSERT_TRUE(reveal_in_folder(ctx, with_blanks));
  ASSERT_TRUE(reveal_in_folder(ctx, file));
  ASSERT_EQ(processes.started.size(), 2u);
  const Launch& shown = processes.started[0];
  const Launch& selected = processes.started[1];
#ifdef _WIN32
  EXPECT_EQ(shown.program, "explorer.exe");
  EXPECT_EQ(shown.args, std::vector<std::string>{with_blanks});
  EXPECT_FALSE(shown.no_window);
  EXPECT_EQ(selected.args, std::vector<std::string>{"/select," + file});
  EXPECT_EQ(platform::command_line(shown.program, shown.args), "\"explorer.exe\" \"" + with_blanks + "\"");
#else
  EXPECT_EQ(shown.program, "xdg-open");
  // With a trailing separator, so that a file swapped in for the folder does not open.
  EXPECT_EQ(shown.args, std::vector<std::string>{with_blanks + "/"});
  // The file itself is never handed to the opener: that would run or open it.
  EXPECT_EQ(selected.args, std::vector<std::string>{with_blanks + "/"});
#endif
}

TEST_F(Commands, RevealFailures) {
  auto nul = reveal_in_folder(ctx, std::string("C:\\a\0b", 6));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error(), platform::kNulInArgument);
  EXPECT_TRUE(processes.started.empty());
  processes.start_answer = Result<void>::failure(std::string(platform::kProgramNotFound));
  auto failed = reveal_in_folder(ctx, folder.path().string());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), platform::kProgramNotFound);
  processes.start_answer = {};
  // Outside the file-system scope nothing is shown.
  test::TempFolder elsewhere;
  const std::string outside = elsewhere.path().string();
  const auto started = processes.started.size();
  auto refused = reveal_in_folder(ctx, outside);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "forbidden path: " + outside);
  EXPECT_EQ(processes.started.size(), started);
}

TEST_F(Commands, OpenBrowserOpensOnlyWebAddresses) {
  struct Case {
    std::string url;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"https://example.com/download?v=1.0.7&x=\"y\"", std::nullopt},
      {"HTTP://EXAMPLE.COM", std::nullopt},
      {"file:///C:/Windows/System32/calc.exe", std::string(kNotWebAddressPrefix) + "file:///C:/Windows/System32/calc.exe"},
      {"C:\\Windows\\notepad.exe", std::string(kNotWebAddressPrefix) + "C:\\Windows\\notepad.exe"},
      {"javascript:alert(1)", std::string(kNotWebAddressPrefix) + "javascript:alert(1)"},
      {" https://example.com", std::string(kNotWebAddressPrefix) + " https://example.com"},
      {"", std::string(kNotWebAddressPrefix)},
      {std::string("https://a\0b", 11), std::string(platform::kNulInArgument)},
  };
  for (const auto& c : cases) {
    processes.started.clear();
    auto opened = open_browser_url(ctx, c.url);
    if (!c.error) {
      ASSERT_TRUE(opened) << c.url;
      ASSERT_EQ(processes.started.size(), 1u);
      const Launch& launch = processes.started[0];
      EXPECT_TRUE(launch.no_window);
#ifdef _WIN32
      EXPECT_EQ(launch.program, "rundll32.exe");
      EXPECT_EQ(launch.args, (std::vector<std::string>{"url.dll,FileProtocolHandler", c.url}));
#else
      EXPECT_EQ(launch.program, "xdg-open");
      EXPECT_EQ(launch.args, std::vector<std::string>{c.url});
#endif
    } else {
      ASSERT_FALSE(opened) << c.url;
      EXPECT_EQ(opened.error(), *c.error);
      EXPECT_TRUE(processes.started.empty()) << c.url;
    }
  }
}

// The installer work folder of these tests: <folder>/Temp.
class InstallDownloaded : public Commands {
 protected:
  test::ScopedVariable work_base{platform::Programs::work_dir_variables()[0], folder.path().string()};
  std::string work = platform::join_path(folder.path().string(), "Temp");
  std::string setup = platform::join_path(work, "setup.exe");
};

TEST_F(InstallDownloaded, StartsThenEnds) {
  ASSERT_TRUE(install_downloaded_exe(ctx, setup));
  ASSERT_EQ(processes.started.size(), 1u);
  EXPECT_EQ(processes.started[0].program, setup);
  EXPECT_TRUE(processes.started[0].args.empty());
  EXPECT_TRUE(processes.started[0].no_window);
  EXPECT_EQ(processes.exited, 0);
}

TEST_F(InstallDownloaded, FailuresKeepTheHostRunning) {
  struct Case {
    std::string name, path;
    Result<void> signature, start;
    std::string error;
    std::size_t starts;
  };
  const std::string missing = host_error_string(codes.file_not_found);
  const std::string elsewhere = folder / "setup.exe";
  const std::string climbing = platform::join_path(work, "../setup.exe");
  const Case cases[] = {
      {"start fails", setup, {}, Result<void>::failure(missing), missing, 1},
      {"signature not trusted", setup, Result<void>::failure("not trusted"), {}, "not trusted", 0},
      {"NUL in path", std::string("a\0b.exe", 7), {}, {}, std::string(platform::kNulInArgument), 0},
      // Only what the host downloaded into its own work folder ever starts.
      {"outside the work folder", elsewhere, {}, {}, std::string(kOutsideWorkFolderPrefix) + elsewhere, 0},
      {"climbing out of it", climbing, {}, {}, std::string(kOutsideWorkFolderPrefix) + climbing, 0},
      {"a bare program name", "sh", {}, {}, std::string(kOutsideWorkFolderPrefix) + "sh", 0},
      {"the work folder itself", work, {}, {}, std::string(kOutsideWorkFolderPrefix) + work, 0},
  };
  for (const auto& c : cases) {
    test::FakeProcesses fake;
    fake.signature_answer = c.signature;
    fake.start_answer = c.start;
    auto installed = install_downloaded_exe(Context{scope, fake}, c.path);
    ASSERT_FALSE(installed) << c.name;
    EXPECT_EQ(installed.error(), c.error) << c.name;
    EXPECT_EQ(fake.started.size(), c.starts) << c.name;
    EXPECT_FALSE(fake.exited) << c.name;
  }
}

TEST_F(InstallDownloaded, UntrustedInstallerIsRemoved) {
  std::filesystem::create_directories(work);
  write_all(setup, "MZ");
  write_all(setup + ".sig", "x");
  processes.signature_answer = Result<void>::failure("the installer's signature is not trusted: x");
  ASSERT_FALSE(install_downloaded_exe(ctx, setup));
  EXPECT_FALSE(std::filesystem::exists(setup));
  EXPECT_FALSE(std::filesystem::exists(setup + ".sig"));
}

// An installer refused on its signature is removed through the work folder's own entries only:
// a folder in the work folder that links elsewhere leads the removal nowhere.
TEST_F(InstallDownloaded, ARefusedInstallerIsNeverRemovedThroughALink) {
#ifdef _WIN32
  GTEST_SKIP() << "folder links are made by the POSIX tests";
#endif
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(folder / "elsewhere");
  write_all(folder / "elsewhere/report.exe", "MZ user's file");
  write_all(folder / "elsewhere/report.exe.sig", "x");
  std::filesystem::create_directory_symlink(folder / "elsewhere", platform::join_path(work, "linked"));
  processes.signature_answer = Result<void>::failure("the installer's signature is not trusted: x");
  ASSERT_FALSE(install_downloaded_exe(ctx, platform::join_path(work, "linked/report.exe")));
  EXPECT_TRUE(processes.started.empty());
  EXPECT_TRUE(std::filesystem::exists(folder / "elsewhere/report.exe"));
  EXPECT_TRUE(std::filesystem::exists(folder / "elsewhere/report.exe.sig"));
}

// With the system's own processes: a missing installer is the system's file-not-found.
TEST_F(InstallDownloaded, MissingFile) {
  std::filesystem::create_directories(work);
  Context real{scope, platform::system_processes()};
  auto installed = install_downloaded_exe(real, platform::join_path(work, "gone.exe"));
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), host_error_string(codes.file_not_found));
}

#ifndef _WIN32
// The real check: a detached signature by the update key, and nothing else, lets it start.
TEST_F(InstallDownloaded, PosixSignatureCheck) {
  test::UpdateSigner signer, stranger;
  platform::trust_installer_key(signer.public_key());
  std::filesystem::create_directories(work);
  const std::string program = "#!/bin/sh\nexit 0\n";
  struct Case {
    const char* name;
    std::optional<std::string> signature;
    std::string reason;
  } cases[] = {
      {"missing", std::nullopt, "the signature file is missing"},
      {"another key", stranger.sign(program), "the signature does not match the file"},
      {"another file", signer.sign(program + " "), "the signature does not match the file"},
      {"garbage", "bm90IGEgc2lnbmF0dXJl", "the signature file is malformed"},
  };
  for (const Case& c : cases) {
    write_all(setup, program);
    std::filesystem::remove(setup + ".sig");
    if (c.signature) write_all(setup + ".sig", *c.signature);
    auto checked = platform::system_processes().check_signature(setup);
    ASSERT_FALSE(checked) << c.name;
    EXPECT_EQ(checked.error(), std::string(platform::kUntrustedPrefix) + c.reason) << c.name;
  }
  write_all(setup + ".sig", signer.sign(program));
  auto good = platform::system_processes().check_signature(setup);
  EXPECT_TRUE(good) << good.error();
  platform::trust_installer_key("");
  EXPECT_FALSE(platform::system_processes().check_signature(setup));
}
#endif

}  // namespace
}  // namespace plix::commands
