#include "commands/commands.hpp"

#include <cctype>
#include <filesystem>
#include <optional>

#include "commands/zip_entries.hpp"
#include "path_text.hpp"

namespace plix::commands {
namespace {

using platform::Launch;
using platform::Programs;

Result<void> fail(std::string_view text) { return Result<void>::failure(std::string(text)); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  return true;
}

// The file commands take only paths inside the page's file-system scope, and act on the path
// the scope resolved.
Result<std::string> checked_path(const Context& ctx, const std::string& path) {
  if (platform::contains_nul(path)) return Result<std::string>::failure(std::string(platform::kNulInPath));
  return ctx.scope.checked_path(path);
}

// Where a file is saved: a checked path that does not end in a separator, which names a
// folder (the resolved path has lost it: "x.png/" would be saved as "x.png").
Result<std::string> file_target(const Context& ctx, const std::string& path) {
#ifdef _WIN32
  const bool folder = path.ends_with('/') || path.ends_with('\\');
#else
  const bool folder = path.ends_with('/');
#endif
  if (folder) return Result<std::string>::failure(std::string(kNamesAFolderPrefix) + path);
  return checked_path(ctx, path);
}

bool has_exe_extension(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view extension = name.substr(dot + 1);
  return extension.size() == 3 && starts_with_ignoring_case(extension, "exe");
}

// A download attempt counts when the program ran to a 0 exit and left enough bytes.
bool downloaded(const Context& ctx, const Launch& attempt, const std::string& file) {
  auto run = ctx.processes.run(attempt, kOutsideProgramLimit);
  if (!run || run.value() != 0) return false;
  auto size = platform::file_size(file);
  return size && *size > kMinimumDownloadBytes;
}

// Unpacks the archive and answers the installer inside it.
Result<std::string> unpack_installer(const Context& ctx, const std::string& work,
                                     const std::string& download,
                                     const std::vector<std::uint8_t>& archive) {
  using R = Result<std::string>;
  std::string folder = platform::join_path(work, kExtractedName);
  std::string zip = platform::join_path(work, kZipName);
  platform::remove_tree(folder);
  platform::create_folders(folder);
  platform::remove_file(zip);
  if (auto renamed = platform::rename_file(download, zip); !renamed) return R::failure(renamed.error());
  // Nothing may be written outside the extraction folder.
  if (!zip_entries_stay_inside(archive)) return R::failure(std::string(kExtractFailed));
  auto run = ctx.processes.run(Programs::extract(zip, folder), kOutsideProgramLimit);
  if (!run) return R::failure(std::string(kExtractorNotStarted));
  if (run.value() != 0) return R::failure(std::string(kExtractFailed));
  // A folder that cannot be listed may still hold files of an earlier update; none of
  // them is started.
  auto names = platform::list_folder(folder);
  if (!names) return R::failure(std::string(kNoInstallerInZip));
  for (const auto& name : names.value())
    if (has_exe_extension(name)) return platform::join_path(folder, name);
  return R::failure(std::string(kNoInstallerInZip));
}

bool inside_folder(const std::string& path, const std::string& folder);

// A file that may not run goes, with its signature: only inside the installer work folder,
// never through a link there (a refused path may lead through one to the user's files).
void remove_with_signature(const std::string& file) {
  const std::string work = installer_work_dir();
  if (!inside_folder(file, work)) return;
  platform::remove_file_beneath(work, file);
  platform::remove_file_beneath(work, file + std::string(platform::kSignatureSuffix));
}

// The address of a download's detached signature: the file's address with ".sig" added to
// its path.
std::string signature_address(const std::string& url) {
  auto scheme_end = url.find("://");
  auto query = url.find_first_of("?#", scheme_end == std::string::npos ? 0 : scheme_end + 3);
  if (query == std::string::npos) return url + std::string(platform::kSignatureSuffix);
  return url.substr(0, query) + std::string(platform::kSignatureSuffix) + url.substr(query);
}

// Fetches the download's signature beside it; a missing one is found by the check after.
void fetch_signature(const Context& ctx, const std::string& url, const std::string& download) {
  const std::string file = download + std::string(platform::kSignatureSuffix);
  platform::remove_file(file);
  for (const auto& attempt : Programs::downloads(signature_address(url), file)) {
    auto run = ctx.processes.run(attempt, kOutsideProgramLimit);
    if (run && run.value() == 0 && platform::file_size(file)) return;
  }
  platform::remove_file(file);
}

bool from_update_server(const Context& ctx, const std::string& url) {
  if (!ctx.sources) return false;
  const std::string host = host_of(url);
  if (host.empty()) return false;
  for (const auto& allowed : ctx.sources->hosts)
    if (host == host_of("https://" + allowed)) return true;
  return false;
}

// Whether the path lies inside the folder, by their absolute, normalised forms.
bool inside_folder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  std::string file = path_string(native_path(platform::absolute_path(path)).lexically_normal());
  std::string base = path_string(native_path(platform::absolute_path(folder)).lexically_normal());
  while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  if (file.size() <= base.size() + 1) return false;
  const char separator = file[base.size()];
#ifdef _WIN32
  return separator == '\\' || separator == '/' ? starts_with_ignoring_case(file, base) : false;
#else
  return separator == '/' && file.starts_with(base);
#endif
}

// Starts the installer and ends the host; answers only when the start failed. An installer
// whose signature is not trusted is removed.
Result<void> start_installer(const Context& ctx, const std::string& installer, bool check = true) {
  if (platform::contains_nul(installer)) return fail(platform::kNulInArgument);
  if (check) {
    if (auto trusted = ctx.processes.check_signature(installer); !trusted) {
      remove_with_signature(installer);
      return trusted;
    }
  }
  if (auto started = ctx.processes.start(Launch{installer, {}, true, {}}); !started) return started;
  ctx.processes.exit_process(0);
  return {};
}

}  // namespace

namespace {
InstallerSources& sources_of_host() {
  static InstallerSources sources;
  return sources;
}
}  // namespace

void set_installer_sources(InstallerSources sources) { sources_of_host() = std::move(sources); }
const InstallerSources& installer_sources() { return sources_of_host(); }

std::optional<std::string> download_host(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (!starts_with_ignoring_case(url, kScheme)) return std::nullopt;
  // Spaces, control characters, bytes beyond ASCII and backslashes are read differently by
  // different address parsers (a backslash ends the host for some, not for curl).
  for (char c : url) {
    if (c <= ' ' || c >= 0x7f || c == '\\') return std::nullopt;
  }
  std::string_view authority = url.substr(kScheme.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // User info ("host@elsewhere") and escapes in the host name the server the address goes to
  // only for whoever reads them the same way.
  if (authority.find_first_of("@%") != std::string_view::npos) return std::nullopt;
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    port = after.empty() ? after : after.substr(1);
    for (char c : host.substr(1, host.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return std::nullopt;
    }
  } else {
    auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
    for (char c : host) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
    }
  }
  if (port.size() > 5) return std::nullopt;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  std::string out;
  for (char c : host) out.push_back(ascii_lower(c));
  while (out.ends_with('.')) out.pop_back();
  if (out.empty() || out == "[]") return std::nullopt;
  return out;
}

std::string host_of(std::string_view url) { return download_host(url).value_or(std::string()); }

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  auto continuation = [&](std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0) return false;
    for (std::size_t k = 1; k < length; ++k)
      if (!continuation(i + k)) return false;
    unsigned char second = static_cast<unsigned char>(text[i + 1]);
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
        (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
      return false;
    i += length;
  }
  return true;
}

std::string installer_work_dir() {
  std::string base = Programs::work_dir_fallback();
  for (const auto& variable : Programs::work_dir_variables()) {
    // An empty value names no folder; it would put the downloads in the current folder.
    if (auto value = platform::environment(variable); value && !value->empty()) {
      base = *value;
      break;
    }
  }
  // No folder of our own to work in: nothing is downloaded.
  if (base.empty()) return {};
  return platform::join_path(base, "Temp");
}

Result<void> save_file(const Context& ctx, const std::string& path,
                       const std::vector<std::uint8_t>& content) {
  auto target = file_target(ctx, path);
  if (!target) return Result<void>::failure(target.error());
  return platform::replace_checked_file(target.value(), content);
}

Result<void> save_text_file(const Context& ctx, const std::string& path,
                            const std::string& content) {
  auto target = file_target(ctx, path);
  if (!target) return Result<void>::failure(target.error());
  return platform::replace_checked_file(
      target.value(),
      std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
}

Result<std::string> read_text_file(const Context& ctx, const std::string& path) {
  using R = Result<std::string>;
  auto target = checked_path(ctx, path);
  if (!target) return R::failure(target.error());
  auto bytes = platform::read_checked_file(target.value(), kMaxReadBytes);
  if (!bytes) return R::failure(bytes.error());
  std::string text(bytes.value().begin(), bytes.value().end());
  if (!is_valid_utf8(text)) return R::failure(std::string(platform::kInvalidUtf8));
  return text;
}

Result<void> reveal_in_folder(const Context& ctx, const std::string& path) {
  if (platform::contains_nul(path)) return fail(platform::kNulInArgument);
  auto target = ctx.scope.checked_path(path);
  if (!target) return Result<void>::failure(target.error());
  return ctx.processes.start(Programs::reveal(target.value(), platform::is_folder(target.value())));
}

Result<void> open_browser_url(const Context& ctx, const std::string& url) {
  if (platform::contains_nul(url)) return fail(platform::kNulInArgument);
  if (!starts_with_ignoring_case(url, "http://") && !starts_with_ignoring_case(url, "https://"))
    return Result<void>::failure(std::string(kNotWebAddressPrefix) + url);
  return ctx.processes.start(Programs::open_address(url));
}

Result<void> install_downloaded_exe(const Context& ctx, const std::string& path) {
  if (platform::contains_nul(path)) return fail(platform::kNulInArgument);
  // Only what the host itself downloaded: never a program elsewhere, nor a name on PATH.
  if (!inside_folder(path, installer_work_dir()))
    return Result<void>::failure(std::string(kOutsideWorkFolderPrefix) + path);
  return start_installer(ctx, path);
}

Result<void> download_and_run_installer(const Context& ctx, const std::string& url) {
  // Only an https address is fetched: the file is started as a program.
  if (!starts_with_ignoring_case(url, "https://") || platform::contains_nul(url))
    return fail(kDownloadFailed);
  // The address is read once, here, and handed to the download program exactly as it was
  // read: one that another reader could take for a different server is refused.
  if (!download_host(url)) return Result<void>::failure(std::string(kUnclearAddressPrefix) + url);
  if (!from_update_server(ctx, url))
    return Result<void>::failure(std::string(kNotUpdateServerPrefix) + host_of(url));

  std::string work = installer_work_dir();
  if (work.empty()) return fail(kDownloadFailed);
  platform::create_folders(work);
  std::string download = platform::join_path(work, kDownloadName);
  std::string setup = platform::join_path(work, kSetupName);
  platform::remove_file(download);
  platform::remove_file(setup);

  bool have_download = false;
  for (const auto& attempt : Programs::downloads(url, download))
    if ((have_download = downloaded(ctx, attempt, download))) break;
  if (!have_download) {
    platform::remove_file(download);
    return fail(kDownloadFailed);
  }

  auto bytes = platform::read_file(download);
  if (!bytes) return Result<void>::failure(bytes.error());
  const auto& content = bytes.value();
  if (content.size() < 4) {
    platform::remove_file(download);
    return fail(kDownloadInvalid);
  }

  const bool program = content[0] == 'M' && content[1] == 'Z';
  if (!program && !(content[0] == 'P' && content[1] == 'K')) {
    platform::remove_file(download);
    return fail(kDownloadNotExecutable);
  }
  // Where the signature travels beside the file, the download is checked before anything in
  // it is unpacked or started.
  if (platform::kDetachedInstallerSignatures) {
    fetch_signature(ctx, url, download);
    auto trusted = ctx.processes.check_signature(download);
    remove_with_signature(trusted ? download + std::string(platform::kSignatureSuffix) : download);
    if (!trusted) return Result<void>::failure(std::string(kLaunchFailedPrefix) + trusted.error());
  }

  std::string installer;
  if (program) {
    if (auto renamed = platform::rename_file(download, setup); !renamed) return renamed;
    installer = setup;
  } else if (content[0] == 'P' && content[1] == 'K') {
    auto unpacked = unpack_installer(ctx, work, download, content);
    if (!unpacked) return Result<void>::failure(unpacked.error());
    installer = unpacked.value();
  }

  if (auto started = start_installer(ctx, installer, !platform::kDetachedInstallerSignatures); !started)
    return Result<void>::failure(std::string(kLaunchFailedPrefix) + started.error());
  return {};
}

}  // namespace plix::commands
