#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
extern char** environ;
#endif

#include "commands/commands.hpp"
#include "commands/test_signer.hpp"
#include "commands/fake_processes.hpp"
#include "commands/test_zip.hpp"
#include "platform/test_support.hpp"

namespace plix::commands {
namespace {

namespace fs = std::filesystem;
using platform::Launch;
using platform::Programs;

bool same_launch(const Launch& a, const Launch& b) {
  return a.program == b.program && a.args == b.args && a.no_window == b.no_window &&
         a.extra_environment == b.extra_environment;
}

std::string executable(std::size_t size) { return "MZ" + std::string(size - 2, 'x'); }

// A zip archive large enough to count as a download.
std::string padded_zip(std::vector<test::ZipEntry> entries) {
  entries.push_back({"data/payload.bin", std::string(120'000, 'p')});
  return test::make_zip(entries);
}

TEST(InstallerWorkDir, FirstUsableVariableThenTheFixedFolder) {
  auto names = Programs::work_dir_variables();
  struct Case {
    std::optional<std::string> first, second;
    std::string expected;
  };
#ifdef _WIN32
  const std::string fallback = Programs::work_dir_fallback();
  ASSERT_EQ(names, (std::vector<std::string>{"LOCALAPPDATA", "TEMP"}));
  EXPECT_EQ(fallback, "C:\\Windows\\Temp");
  const Case cases[] = {
      {"C:\\Users\\Ann\\AppData\\Local", "C:\\T", platform::join_path("C:\\Users\\Ann\\AppData\\Local", "Temp")},
      {std::nullopt, "/var/tmp/x", platform::join_path("/var/tmp/x", "Temp")},
      {"", "/var/tmp/x", platform::join_path("/var/tmp/x", "Temp")},
      {std::nullopt, std::nullopt, platform::join_path(fallback, "Temp")},
  };
#else
  // Past XDG_CACHE_HOME the work folder is the user's cache folder: never a temporary folder,
  // which may be shared with other users, nor the application's own, whose files the page may
  // write.
  names.push_back("HOME");
  ASSERT_EQ(names, (std::vector<std::string>{"XDG_CACHE_HOME", "HOME"}));
  {
    test::ScopedVariable home("HOME", "/home/ann");
    EXPECT_EQ(Programs::work_dir_fallback(), "/home/ann/.cache");
  }
  const Case cases[] = {
      {"/home/ann/.cache", "/home/bob", platform::join_path("/home/ann/.cache", "Temp")},
      {std::nullopt, "/home/ann", platform::join_path("/home/ann/.cache", "Temp")},
      {"", "/home/ann", platform::join_path("/home/ann/.cache", "Temp")},
      // No folder of the user's own: nothing is downloaded.
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "relative", ""},
  };
#endif
  for (const auto& c : cases) {
    test::ScopedVariable first(names[0], c.first), second(names[1], c.second);
    EXPECT_EQ(installer_work_dir(), c.expected);
  }
}

// The command's whole road with the download programs and the extractor replaced: each
// test says what the attempts leave, and checks the answer and the files left.
class Installer : public ::testing::Test {
 protected:
  test::TempFolder root;
  test::ScopedVariable first_variable{Programs::work_dir_variables()[0], root.path().string()};
  std::string work = platform::join_path(root.path().string(), "Temp");
  std::string download = platform::join_path(work, kDownloadName);
  std::string setup = platform::join_path(work, kSetupName);
  std::string zip = platform::join_path(work, kZipName);
  std::string extracted = platform::join_path(work, kExtractedName);
  std::string url = "https://updates.example.com/PLIX_CARDWRIGHT_Setup.exe";

  test::FolderScope scope{root.path().string()};
  test::FakeProcesses processes;
  InstallerSources sources{{"updates.example.com"}};
  Context ctx{scope, processes, &sources};
  // Where the signature travels beside the installer, one more download fetches it.
  const std::size_t signature_runs = platform::kDetachedInstallerSignatures ? 1 : 0;

  struct Attempt {
    std::optional<std::string> writes;
    Result<int> answer = Result<int>::failure(std::string(platform::kProgramNotFound));
  };
  Attempt first_attempt, second_attempt;
  Result<int> extract_answer = 0;
  std::vector<std::string> extracted_files;

  void SetUp() override {
    processes.on_run = [this](const Launch& launch) -> Result<int> {
      auto attempts = Programs::downloads(url, download);
      for (std::size_t i = 0; i < attempts.size(); ++i) {
        if (!same_launch(launch, attempts[i])) continue;
        const Attempt& attempt = i == 0 ? first_attempt : second_attempt;
        if (attempt.writes) test::write_all(download, *attempt.writes);
        return attempt.answer;
      }
      for (const auto& attempt : Programs::downloads(url + ".sig", download + ".sig")) {
        if (!same_launch(launch, attempt)) continue;
        test::write_all(download + ".sig", "signature");
        return 0;
      }
      if (same_launch(launch, Programs::extract(zip, extracted))) {
        for (const auto& name : extracted_files) {
          fs::create_directories(fs::path(platform::join_path(extracted, name)).parent_path());
          test::write_all(platform::join_path(extracted, name), "MZ");
        }
        return extract_answer;
      }
      ADD_FAILURE() << "unexpected program " << launch.program;
      return Result<int>::failure("unexpected");
    };
  }

  std::string answer() {
    auto result = download_and_run_installer(ctx, url);
    return result ? "(started)" : result.error();
  }
  std::vector<std::string> files_left() {
    std::vector<std::string> names;
    if (!fs::exists(work)) return names;
    for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(Installer, OnlyHttpsAddressesAreFetched) {
  const std::string refused[] = {"http://updates.example.com/setup.exe", "file:///C:/setup.exe",
                                 "-https://x", "ftp://x/setup.exe", "https:/x", "",
                                 std::string("https://x\0y", 11)};
  for (const auto& address : refused) {
    url = address;
    EXPECT_EQ(answer(), kDownloadFailed) << address;
  }
  EXPECT_TRUE(processes.ran.empty());
  EXPECT_FALSE(fs::exists(work));
}

TEST_F(Installer, OnlyTheUpdateServersAreAsked) {
  const std::pair<std::string, std::string> refused[] = {
      {"https://evil.example/setup.exe", "evil.example"},
      {"https://updates.example.com.evil.example/setup.exe", "updates.example.com.evil.example"},
  };
  for (const auto& [address, host] : refused) {
    url = address;
    EXPECT_EQ(answer(), std::string(kNotUpdateServerPrefix) + host) << address;
  }
  ctx.sources = nullptr;
  url = "https://updates.example.com/setup.exe";
  EXPECT_EQ(answer(), std::string(kNotUpdateServerPrefix) + "updates.example.com");
  EXPECT_TRUE(processes.ran.empty());
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(host_of("HTTPS://Updates.Example.COM:8443/x?y"), "updates.example.com");
  // Addresses another reader could take for another server: refused before anything is fetched.
  for (const std::string address : {"https://updates.example.com@evil.example/setup.exe",
                                    "https://updates.example.com\\@evil.invalid/x.exe"}) {
    url = address;
    EXPECT_EQ(answer(), std::string(kUnclearAddressPrefix) + address);
  }
  EXPECT_TRUE(processes.ran.empty());
}

TEST(DownloadAddress, EveryReaderReadsTheSameHostOrNoneIsRead) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"https://updates.example.com/setup.exe", "updates.example.com"},
      {"HTTPS://Updates.Example.COM:8443/x?y#z", "updates.example.com"},
      {"https://updates.example.com./x", "updates.example.com"},
      {"https://updates.example.com", "updates.example.com"},
      {"https://updates.example.com?x=1", "updates.example.com"},
      {"https://[2001:db8::1]:443/x", "[2001:db8::1]"},
      {"https://updates.example.com\\@evil.invalid/x.exe", std::nullopt},
      {"https://evil.invalid\\updates.example.com/x", std::nullopt},
      {"https://updates.example.com@evil.invalid/x", std::nullopt},
      {"https://user:pass@updates.example.com/x", std::nullopt},
      {"https://updates.example.com%2eevil.invalid/x", std::nullopt},
      {"https://updates.example.com /x", std::nullopt},
      {"https://updates.example.com\t/x", std::nullopt},
      {"https://updates.example.com\x7f/x", std::nullopt},
      {"https://upd\xc3\xa4tes.example.com/x", std::nullopt},
      {std::string("https://updates.example.com\0.evil.invalid/x", 43), std::nullopt},
      {"https://updates.example.com:/x", std::nullopt},
      {"https://updates.example.com:44a/x", std::nullopt},
      {"https://updates.example.com:123456/x", std::nullopt},
      {"https://[2001:db8::1/x", std::nullopt},
      {"https://[2001:db8::1]x/x", std::nullopt},
      {"https:///x", std::nullopt},
      {"https://./x", std::nullopt},
      {"http://updates.example.com/x", std::nullopt},
      {"updates.example.com/x", std::nullopt},
  };
  for (const auto& [address, host] : cases) {
    EXPECT_EQ(download_host(address), host) << address;
  }
}

TEST_F(Installer, ExecutableIsRenamedStartedAndTheHostEnds) {
  url = "HTTPS://updates.example.com/setup.exe";
  fs::create_directories(work);
  test::write_all(setup, "old setup");
  first_attempt = {executable(100'001), 0};
  EXPECT_EQ(answer(), "(started)");
  ASSERT_EQ(processes.ran.size(), 1u + signature_runs);  // the second attempt did not run
  ASSERT_EQ(processes.started.size(), 1u);
  EXPECT_EQ(processes.started[0].program, setup);
  EXPECT_TRUE(processes.started[0].args.empty());
  EXPECT_TRUE(processes.started[0].no_window);
  // A detached signature is checked on the download, before it is renamed.
  EXPECT_EQ(processes.signature_checked, Names{platform::kDetachedInstallerSignatures ? download : setup});
  EXPECT_EQ(processes.exited, 0);
  EXPECT_EQ(test::read_all(setup), executable(100'001));
  EXPECT_EQ(files_left(), Names{std::string(kSetupName)});
}

TEST_F(Installer, DownloadAttempts) {
  struct Case {
    std::string name;
    Attempt first, second;
    std::size_t runs;
    std::string answer;
    Names left;
  };
  const Result<int> not_found = Result<int>::failure(std::string(platform::kProgramNotFound));
  const std::string html = "<html>" + std::string(150'000, ' ') + "</html>";
  const Case cases[] = {
      {"exactly 100,000 bytes do not count", {executable(100'000), 0}, {executable(100'001), 0}, 2,
       "(started)", {std::string(kSetupName)}},
      {"first program missing", {std::nullopt, not_found}, {executable(200'000), 0}, 2, "(started)",
       {std::string(kSetupName)}},
      {"first ends with an error", {executable(200'000), 22}, {std::nullopt, 1}, 2,
       std::string(kDownloadFailed), {}},
      {"both missing", {std::nullopt, not_found}, {std::nullopt, not_found}, 2,
       std::string(kDownloadFailed), {}},
      {"too small twice", {executable(50), 0}, {executable(99'999), 0}, 2, std::string(kDownloadFailed), {}},
      {"stalled second attempt", {std::nullopt, not_found}, {executable(200'000), platform::kRunTimedOut}, 2,
       std::string(kDownloadFailed), {}},
      {"web page instead of the setup", {html, 0}, {}, 1, std::string(kDownloadNotExecutable), {}},
  };
  for (const auto& c : cases) {
    fs::remove_all(work);
    fs::create_directories(work);
    test::write_all(download, "left by an earlier run");
    test::write_all(setup, "earlier setup");
    first_attempt = c.first;
    second_attempt = c.second;
    processes = {};
    SetUp();
    EXPECT_EQ(answer(), c.answer) << c.name;
    EXPECT_EQ(processes.ran.size(), c.runs + (c.answer == "(started)" ? signature_runs : 0)) << c.name;
    EXPECT_EQ(files_left(), c.left) << c.name;
  }
}

TEST_F(Installer, UntrustedSetupIsNotStarted) {
  first_attempt = {executable(100'001), 0};
  processes.signature_answer = Result<void>::failure("the installer's signature is not trusted: x");
  EXPECT_EQ(answer(), std::string(kLaunchFailedPrefix) + "the installer's signature is not trusted: x");
  EXPECT_TRUE(processes.started.empty());
  EXPECT_FALSE(processes.exited);
  // Nothing untrusted is left to be started later.
  EXPECT_EQ(files_left(), Names{});
}

TEST_F(Installer, SetupThatCannotStart) {
  first_attempt = {executable(100'001), 0};
  std::string denied = platform::host_error_string(platform::error_codes().access_denied);
  processes.start_answer = Result<void>::failure(denied);
  EXPECT_EQ(answer(), std::string(kLaunchFailedPrefix) + denied);
  EXPECT_FALSE(processes.exited);
  EXPECT_EQ(files_left(), Names{std::string(kSetupName)});
}

TEST_F(Installer, ZipBranch) {
  struct Case {
    std::string name;
    std::string archive;
    Result<int> extractor;
    Names files;  // what the extraction leaves
    std::string answer;
    std::string installer;  // started, relative to the extraction folder
    bool extractor_runs;
  };
  const Result<int> not_found = Result<int>::failure(std::string(platform::kProgramNotFound));
  const Case cases[] = {
      {"installer at the top, extension in capitals",
       padded_zip({{"readme.txt", "r"}, {"Setup.EXE", "MZ", 0100755}}), 0, {"readme.txt", "Setup.EXE"},
       "(started)", "Setup.EXE", true},
      {"installer only in a subfolder", padded_zip({{"bin/setup.exe", "MZ"}}), 0, {"bin/setup.exe"},
       std::string(kNoInstallerInZip), "", true},
      {"no installer", padded_zip({{"setup.exe.txt", "x"}, {".exe", "x"}, {"setup.ex", "x"}}), 0,
       {"setup.exe.txt", ".exe", "setup.ex"}, std::string(kNoInstallerInZip), "", true},
      {"entry climbing out of the folder", padded_zip({{"../../PLIX_evil.exe", "MZ"}}), 0, {},
       std::string(kExtractFailed), "", false},
      {"link entry", padded_zip({{"setup.exe", "/bin/sh", 0120777}}), 0, {},
       std::string(kExtractFailed), "", false},
      {"extractor missing", padded_zip({{"setup.exe", "MZ"}}), not_found, {},
       std::string(kExtractorNotStarted), "", true},
      {"extractor fails", padded_zip({{"setup.exe", "MZ"}}), 1, {}, std::string(kExtractFailed), "", true},
      {"extractor stalls", padded_zip({{"setup.exe", "MZ"}}), platform::kRunTimedOut, {},
       std::string(kExtractFailed), "", true},
  };
  for (const auto& c : cases) {
    fs::remove_all(work);
    // Files of an earlier update are never started in place of this one's.
    fs::create_directories(extracted);
    test::write_all(platform::join_path(extracted, "old_setup.exe"), "MZ");
    processes = {};
    SetUp();
    first_attempt = {c.archive, 0};
    extract_answer = c.extractor;
    extracted_files = c.files;
    EXPECT_EQ(answer(), c.answer) << c.name;
    bool extractor_ran = processes.ran.size() == 2 + signature_runs;
    EXPECT_EQ(extractor_ran, c.extractor_runs) << c.name;
    EXPECT_EQ(files_left(), (Names{std::string(kZipName), std::string(kExtractedName)})) << c.name;
    EXPECT_EQ(test::read_all(zip), c.archive) << c.name;
    EXPECT_FALSE(fs::exists(platform::join_path(extracted, "old_setup.exe"))) << c.name;
    if (c.installer.empty()) {
      EXPECT_TRUE(processes.started.empty()) << c.name;
      EXPECT_FALSE(processes.exited) << c.name;
    } else {
      ASSERT_EQ(processes.started.size(), 1u) << c.name;
      EXPECT_EQ(processes.started[0].program, platform::join_path(extracted, c.installer));
      EXPECT_EQ(processes.exited, 0);
    }
  }
}

#ifdef _WIN32
// The paths reach PowerShell through its environment, never inside its script.
TEST(InstallerPrograms, PowerShellGetsAddressAndPathsAsVariables) {
  std::string url = "https://x/'; Remove-Item C:\\ -Recurse; '";
  std::string file = "C:\\Users\\O'Brien\\Temp\\PLIX_CARDWRIGHT_Download.tmp";
  auto attempts = Programs::downloads(url, file);
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0].program, "curl.exe");
  EXPECT_EQ(attempts[0].args,
            (std::vector<std::string>{"-L", "-f", "-s", "-S", "--proto-redir", "=https", "-o", file, url}));
  EXPECT_EQ(attempts[1].program, "powershell");
  ASSERT_EQ(attempts[1].args.size(), 4u);
  EXPECT_EQ(attempts[1].args[2], "-Command");
  EXPECT_EQ(attempts[1].args[3].find(url), std::string::npos);
  EXPECT_NE(attempts[1].args[3].find("Tls12"), std::string::npos);
  EXPECT_NE(attempts[1].args[3].find("'User-Agent', 'Mozilla/5.0'"), std::string::npos);
  EXPECT_EQ(attempts[1].extra_environment,
            (std::vector<std::pair<std::string, std::string>>{{"PLIX_DOWNLOAD_URL", url}, {"PLIX_DOWNLOAD_FILE", file}}));
  auto extract = Programs::extract("C:\\a\\u.zip", "C:\\a\\x");
  EXPECT_EQ(extract.args, (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command",
                                                     platform::expand_archive_command()}));
  EXPECT_NE(platform::expand_archive_command().find("Expand-Archive"), std::string::npos);
  EXPECT_NE(platform::expand_archive_command().find("-Force"), std::string::npos);
  EXPECT_EQ(extract.extra_environment,
            (std::vector<std::pair<std::string, std::string>>{{"PLIX_UPDATE_ZIP", "C:\\a\\u.zip"}, {"PLIX_UPDATE_FOLDER", "C:\\a\\x"}}));
}

// Wine's Authenticode check runs for real: an unsigned program is never started.
TEST(InstallerPrograms, UnsignedProgramIsNotTrusted) {
  auto checked = platform::system_processes().check_signature(test::test_program());
  ASSERT_FALSE(checked);
  EXPECT_TRUE(checked.error().starts_with("the installer's signature is not trusted: ")) << checked.error();
}
#endif

#ifndef _WIN32
// The whole command against a loopback HTTPS server whose self-signed certificate only
// this test trusts, with this machine's download programs and extractor. The command
// runs in a child process, since a successful start ends the process.
class InstallerEndToEnd : public ::testing::Test {
 protected:
  test::TempFolder root, site;
  std::string work = platform::join_path(root.path().string(), "Temp");
  std::string cert = root / "cert.pem";
  std::string marker = root / "installer-ran.txt";
  test::ScopedVariable cache{"XDG_CACHE_HOME", root.path().string()};
  test::ScopedVariable curl_trust{"CURL_CA_BUNDLE", cert};
  test::ScopedVariable python_trust{"SSL_CERT_FILE", cert};
  test::ScopedVariable marker_variable{"PLIX_TEST_MARKER", marker};
  pid_t server = -1;
  std::string base;
  test::UpdateSigner signer;

  // A file the server offers, with its signature by the update key beside it.
  void publish(const std::string& name, const std::string& bytes) {
    test::write_all(site.path() / name, bytes);
    test::write_all(site.path() / (name + ".sig"), signer.sign(bytes));
  }

  void SetUp() override {
    auto made = platform::system_processes().run(
        {"openssl",
         {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
          "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", root / "key.pem", "-out", cert},
         true, {}},
        std::chrono::seconds(60));
    ASSERT_TRUE(made && made.value() == 0);
    std::string log = root / "server.log";
    std::vector<std::string> texts{"openssl", "s_server", "-WWW", "-accept", "127.0.0.1:0",
                                   "-cert", cert, "-key", root / "key.pem"};
    std::vector<char*> argv;
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, site.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    auto openssl = platform::find_program("openssl");
    ASSERT_TRUE(openssl);
    ASSERT_EQ(posix_spawn(&server, openssl.value().c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 500 && base.empty(); ++i) {
      std::string text = test::read_all(log);
      if (auto at = text.find("ACCEPT"); at != std::string::npos && text.find('\n', at) != std::string::npos) {
        std::string line = text.substr(at, text.find('\n', at) - at);
        base = "https://127.0.0.1:" + line.substr(line.rfind(':') + 1) + "/";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(base.empty()) << test::read_all(log);
  }
  void TearDown() override {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

  struct Outcome {
    int exit_code;
    std::string answer;
  };
  Outcome install(const std::string& url) {
    int ends[2];
    if (pipe(ends) != 0) return {-1, "pipe"};
    pid_t child = fork();
    if (child == 0) {
      close(ends[0]);
      test::FolderScope scope(root.path().string());
      InstallerSources sources{{"127.0.0.1"}};
      platform::trust_installer_key(signer.public_key());
      auto result = download_and_run_installer(Context{scope, platform::system_processes(), &sources}, url);
      std::string text = result ? "(returned)" : result.error();
      (void)!write(ends[1], text.data(), text.size());
      _exit(3);
    }
    close(ends[1]);
    std::string answer;
    char buffer[1024];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, answer};
  }
  Names files_left() {
    Names names;
    for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(InstallerEndToEnd, AnswersAndFilesLeft) {
  std::string program = test::read_all(test::test_program());
  publish("tiny.exe", "MZ1234");
  publish("page.html", "<html>" + std::string(150'000, ' ') + "</html>");
  publish("setup.exe", executable(150'000));
  publish("without.zip", padded_zip({{"bin/setup.exe", program, 0100755}}));
  publish("climbing.zip", padded_zip({{"../../escaped.exe", program, 0100755}}));
  // Signed by nobody, or by the key for other bytes: never unpacked, never started.
  test::write_all(site.path() / "unsigned.zip", padded_zip({{"setup.exe", program, 0100755}}));
  publish("forged.zip", padded_zip({{"setup.exe", program, 0100755}}));
  test::write_all(site.path() / "forged.zip", padded_zip({{"setup.exe", program + "\n", 0100755}}));
  struct Case {
    std::string file;
    std::string answer;
    Names left;
  };
  const std::string zip_left[] = {std::string(kZipName), std::string(kExtractedName)};
  const Case cases[] = {
      {"tiny.exe", std::string(kDownloadFailed), {}},
      {"page.html", std::string(kDownloadNotExecutable), {}},
      // Nothing here can run a Windows executable, and the download is no program of ours.
      {"setup.exe", std::string(kLaunchFailedPrefix) + platform::host_error_string(EACCES), {std::string(kSetupName)}},
      {"without.zip", std::string(kNoInstallerInZip), {zip_left[0], zip_left[1]}},
      {"climbing.zip", std::string(kExtractFailed), {zip_left[0], zip_left[1]}},
      // This server answers a missing file with a page of its own; the download and whatever
      // came as its signature are removed (what is left is the previous row's update).
      {"unsigned.zip", std::string(kLaunchFailedPrefix) + std::string(platform::kUntrustedPrefix) +
                           "the signature file is malformed", {zip_left[0], zip_left[1]}},
      {"forged.zip", std::string(kLaunchFailedPrefix) + std::string(platform::kUntrustedPrefix) +
                         "the signature does not match the file", {zip_left[0], zip_left[1]}},
  };
  for (const auto& c : cases) {
    auto outcome = install(base + c.file);
    EXPECT_EQ(outcome.exit_code, 3) << c.file;
    EXPECT_EQ(outcome.answer, c.answer) << c.file;
    EXPECT_EQ(files_left(), c.left) << c.file;
  }
  EXPECT_FALSE(fs::exists(root.path() / "escaped.exe"));
  EXPECT_FALSE(fs::exists(root.path().parent_path() / "escaped.exe"));
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(install("http://127.0.0.1:1/setup.exe").answer, kDownloadFailed);
}

TEST_F(InstallerEndToEnd, ZipInstallerStartsAndTheHostExitsZero) {
  std::string program = test::read_all(test::test_program());
  publish("update.zip", padded_zip({{"readme.txt", "r"}, {"Setup.EXE", program, 0100755}}));
  auto outcome = install(base + "update.zip");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.answer;
  EXPECT_EQ(outcome.answer, "");
  EXPECT_EQ(test::wait_for_file(marker), "");
  EXPECT_EQ(files_left(), (Names{std::string(kZipName), std::string(kExtractedName)}));
}

// With curl failing, the second attempt alone fetches the file.
TEST_F(InstallerEndToEnd, SecondAttemptWhenCurlFails) {
  test::TempFolder bin;
  test::write_all(bin.path() / "curl", "#!/bin/sh\nexit 7\n");
  fs::permissions(bin.path() / "curl", fs::perms::owner_all);
  test::ScopedVariable path("PATH", bin.path().string() + ":" + platform::environment("PATH").value_or(""));
  std::string program = test::read_all(test::test_program());
  publish("update.zip", padded_zip({{"setup.exe", program, 0100755}}));
  auto outcome = install(base + "update.zip");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.answer;
  EXPECT_EQ(test::wait_for_file(marker), "");
}
#endif

}  // namespace
}  // namespace plix::commands
