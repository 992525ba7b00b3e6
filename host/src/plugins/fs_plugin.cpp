#include "plugins/fs_plugin.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "plugins/args.hpp"
#include "plugins/base64.hpp"

namespace plix::plugins::fs_ops {
namespace {

namespace fs = std::filesystem;

Result<fs::path> scoped_path(const PluginEnv& env, const json& args,
                             acl::LastLink last = acl::LastLink::follow) {
  auto path = text_arg(args, "path");
  if (!path) return Result<fs::path>::failure(path.error());
  return env.fs_scope.resolve(path.value(), last);
}

std::string failure_text(std::string_view what, const fs::path& path, std::string_view reason) {
  return "failed to " + std::string(what) + " at path: " + path.string() +
         " with error: " + std::string(reason);
}

Result<std::string> read_all(const fs::path& path) {
  using R = Result<std::string>;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return R::failure(failure_text("open file", path, std::strerror(errno)));
  std::string content;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return R::failure(failure_text("read file", path, "Is a directory"));
  }
  if (info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return R::failure(failure_text("read file", path, std::strerror(error)));
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

Result<void> write_all(const fs::path& path, std::string_view data) {
  using R = Result<void>;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return R::failure(failure_text("open file", path, std::strerror(errno)));
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return R::failure(failure_text("write file", path, std::strerror(error)));
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return R::failure(failure_text("write file", path, std::strerror(errno)));
  return {};
}

// Text goes to the page as JSON, which must be valid UTF-8.
std::string valid_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  size_t i = 0, n = in.size();
  while (i < n) {
    unsigned char c = s[i];
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
    if (ok && len > 1) {
      std::uint32_t cp = c & (0x7F >> len);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
      const std::uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= min[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(in.substr(i, len));
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

}  // namespace

Result<json> exists(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  std::error_code ec;
  return json(fs::exists(path.value(), ec));
}

Result<json> mkdir(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  std::error_code ec;
  if (option_flag(args, "recursive")) {
    fs::create_directories(path.value(), ec);
    if (!ec && !fs::is_directory(path.value())) ec = std::make_error_code(std::errc::file_exists);
  } else if (!fs::create_directory(path.value(), ec) && !ec) {
    ec = std::make_error_code(std::errc::file_exists);
  }
  if (ec)
    return Result<json>::failure(failure_text("create directory", path.value(), ec.message()));
  return json(nullptr);
}

Result<json> read_dir(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  std::error_code ec;
  fs::directory_iterator it(path.value(), ec);
  if (ec) return Result<json>::failure(failure_text("read directory", path.value(), ec.message()));
  json entries = json::array();
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code ignored;
    const bool link = it->is_symlink(ignored);
    entries.push_back({{"name", it->path().filename().string()},
                       {"isDirectory", it->is_directory(ignored)},
                       {"isFile", it->is_regular_file(ignored)},
                       {"isSymlink", link}});
  }
  if (ec) return Result<json>::failure(failure_text("read directory", path.value(), ec.message()));
  std::sort(entries.begin(), entries.end(),
            [](const json& a, const json& b) { return a["name"] < b["name"]; });
  return entries;
}

Result<json> read_file(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto content = read_all(path.value());
  if (!content) return Result<json>::failure(content.error());
  return json(base64_encode(content.value()));
}

Result<json> read_text_file(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto content = read_all(path.value());
  if (!content) return Result<json>::failure(content.error());
  return json(valid_utf8(content.value()));
}

Result<json> read_text_file_lines(const PluginEnv& env, const acl::GrantedScopes&,
                                  const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto content = read_all(path.value());
  if (!content) return Result<json>::failure(content.error());
  const std::string text = valid_utf8(content.value());
  json lines = json::array();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(std::string(line));
    start = end + 1;
  }
  return lines;
}

Result<json> write_file(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto data = text_arg(args, "data");
  if (!data) return Result<json>::failure(data.error());
  auto bytes = base64_decode(data.value());
  if (!bytes) return Result<json>::failure("invalid argument `data`: not base64 text");
  if (auto written = write_all(path.value(), *bytes); !written) {
    return Result<json>::failure(written.error());
  }
  return json(nullptr);
}

Result<json> write_bytes(const PluginEnv& env, const std::string& path, std::string_view bytes) {
  auto resolved = env.fs_scope.resolve(path);
  if (!resolved) return Result<json>::failure(resolved.error());
  if (auto written = write_all(resolved.value(), bytes); !written) {
    return Result<json>::failure(written.error());
  }
  return json(nullptr);
}

Result<json> write_text_file(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args);
  if (!path) return Result<json>::failure(path.error());
  auto data = text_arg(args, "data");
  if (!data) return Result<json>::failure(data.error());
  if (auto written = write_all(path.value(), data.value()); !written) {
    return Result<json>::failure(written.error());
  }
  return json(nullptr);
}

Result<json> remove(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto path = scoped_path(env, args, acl::LastLink::keep);
  if (!path) return Result<json>::failure(path.error());
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path.value(), ec))) {
    return Result<json>::failure(failure_text("remove", path.value(), "No such file or directory"));
  }
  if (option_flag(args, "recursive")) {
    fs::remove_all(path.value(), ec);
  } else {
    fs::remove(path.value(), ec);
  }
  if (ec) return Result<json>::failure(failure_text("remove", path.value(), ec.message()));
  return json(nullptr);
}

}  // namespace plix::plugins::fs_ops
