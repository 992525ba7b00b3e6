/*
 * Answers path questions for the page. One function looks up a known folder by name; the others
 * compute on text with "/" as the separator and never check that a path exists. Functions taking
 * JSON extract their arguments first, return a failure when those are unusable, and otherwise wrap
 * the answer as JSON. join and resolve finish in join_paths, which hands any non-empty text to
 * normalize_path, while dirname, extname and basename work on raw segments and leave "." and ".."
 * unapplied. No state is kept between calls, but resolve may read the process's current folder.
 */
#include "plugins/path_plugin.hpp"

#include <filesystem>

#include "path_text.hpp"
#include "plugins/args.hpp"

namespace plix::plugins::path_ops {
namespace {

// Splits at "/" and drops empty pieces, so "/a//b/" gives a and b. The leading slash is lost here:
// callers that care whether the path is rooted must test for it themselves.
std::vector<std::string> segments(std::string_view path) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) out.emplace_back(path.substr(start, slash - start));
    // After the last piece this becomes size + 1, which ends the loop; an empty path passes
    // through once and adds nothing.
    start = slash + 1;
  }
  return out;
}

Result<std::vector<std::string>> parts_arg(const json& args) {
  using R = Result<std::vector<std::string>>;
  auto paths = args.is_object() ? args.find("paths") : args.end();
  // The object test comes first so that `paths` is dereferenced only when it points at a real
  // member.
  if (!args.is_object() || paths == args.end() || !paths->is_array()) {
    return R::failure("missing or invalid argument `paths`: expected an array of strings");
  }
  std::vector<std::string> out;
  for (const json& part : *paths) {
    if (!part.is_string()) return R::failure("invalid argument `paths`: expected strings");
    out.push_back(part.get<std::string>());
  }
  return out;
}

std::string name_of(std::string_view path) {
  auto parts = segments(path);
  return parts.empty() ? "" : parts.back();
}

}  // namespace

// Keeps a stack of segments that ".." pops. For "../a/../../b" the stack goes [..], [.., a], [..],
// [.., ..], [.., .., b], giving "../../b".
std::string normalize_path(std::string_view path) {
  const bool rooted = path.starts_with('/');
  std::vector<std::string> kept;
  for (std::string& part : segments(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // A kept ".." must not be popped, or "../.." would cancel itself out instead of climbing
      // twice.
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!rooted) {
        kept.push_back(part);  // a relative path keeps its climb; above the root is nothing
      }
      continue;
    }
    kept.push_back(std::move(part));
  }
  std::string body;
  for (size_t i = 0; i < kept.size(); ++i) body += (i ? "/" : "") + kept[i];
  if (!rooted && body.empty()) return ".";
  return rooted ? "/" + body : body;
}

// Only the first non-empty part decides whether the result is rooted: "/docs", "", "/abs", "../x"
// become "/docs//abs/../x" and then "/docs/x".
std::string join_paths(const std::vector<std::string>& parts) {
  std::string joined;
  bool any = false;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    joined += (any ? "/" : "") + part;
    any = true;
  }
  return any ? normalize_path(joined) : ".";
}

Result<json> resolve_directory(const PluginEnv& env, const acl::GrantedScopes&, const json& args) {
  auto directory = text_arg(args, "directory");
  if (!directory) return Result<json>::failure(directory.error());
  auto folder = env.folders.by_directory(directory.value());
  if (!folder) return Result<json>::failure("unknown directory: " + directory.value());
  // A folder's name is bytes on Linux: the page gets it as the text the scope reads back.
  return json(path_to_text(path_string(*folder)));
}

Result<json> join(const PluginEnv&, const acl::GrantedScopes&, const json& args) {
  auto parts = parts_arg(args);
  if (!parts) return Result<json>::failure(parts.error());
  return json(join_paths(parts.value()));
}

Result<json> normalize(const PluginEnv&, const acl::GrantedScopes&, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<json>::failure(path.error());
  return json(normalize_path(path.value()));
}

Result<json> resolve(const PluginEnv&, const acl::GrantedScopes&, const json& args) {
  auto parts = parts_arg(args);
  if (!parts) return Result<json>::failure(parts.error());
  std::vector<std::string> from_last_absolute;
  const auto& all = parts.value();
  size_t first = 0;
  bool absolute = false;
  // Counts down with the decrement inside the test, because an unsigned index can't go below zero;
  // an empty list skips the loop.
  for (size_t i = all.size(); i-- > 0;) {
    if (all[i].starts_with('/')) {
      first = i;
      absolute = true;
      break;
    }
  }
  // Without an absolute part `first` stays 0, so every given part follows the current folder, and
  // an empty list yields that folder alone.
  if (!absolute) {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    if (ec) return Result<json>::failure("cannot resolve: no current folder: " + ec.message());
    from_last_absolute.push_back(path_to_text(path_string(cwd)));
  }
  from_last_absolute.insert(from_last_absolute.end(), all.begin() + static_cast<long>(first),
                            all.end());
  return json(join_paths(from_last_absolute));
}

Result<json> dirname(const PluginEnv&, const acl::GrantedScopes&, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<json>::failure(path.error());
  const bool rooted = path.value().starts_with('/');
  auto parts = segments(path.value());
  // Covers both no segment and one: "/" and "/a" give "/", while "" and "a" give ".".
  if (parts.size() <= 1) return json(rooted ? "/" : ".");
  parts.pop_back();
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return json(out);
}

Result<json> extname(const PluginEnv&, const acl::GrantedScopes&, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<json>::failure(path.error());
  std::string name = name_of(path.value());
  // The search is confined to the last segment, so the dot in "/a.d/name" doesn't count.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return json("");
  return json(name.substr(dot));
}

Result<json> basename(const PluginEnv&, const acl::GrantedScopes&, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<json>::failure(path.error());
  std::string name = name_of(path.value());
  if (auto ext = args.find("ext"); ext != args.end() && ext->is_string()) {
    const std::string suffix = ext->get<std::string>();
    // A name equal to the suffix is kept whole, so ".jpg" with ext ".jpg" doesn't become empty. An
    // ext that isn't a string is ignored rather than refused.
    if (!suffix.empty() && name != suffix && name.ends_with(suffix)) {
      name.resize(name.size() - suffix.size());
    }
  }
  return json(name);
}

Result<json> is_absolute(const PluginEnv&, const acl::GrantedScopes&, const json& args) {
  auto path = text_arg(args, "path");
  if (!path) return Result<json>::failure(path.error());
  return json(path.value().starts_with('/'));
}

}  // namespace plix::plugins::path_ops
