// A bounded random driver over the two doors every page call passes: the bridge's message
// reader and the file-system scope's path matcher. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer; it stops (non-zero exit) on any crash, on a message the bridge
// let through nested deeper than its limit, and on a path the scope let through that leads
// outside every folder it grants.
//
// Usage: plix_fuzz [seconds per target = 20] [seed]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "acl/fs_scope.hpp"
#include "shell/bridge.hpp"

namespace plix {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

[[noreturn]] void found(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "FUZZ FAILURE: %s\ninput (%zu bytes): %s\n", what.c_str(), input.size(),
               input.substr(0, 2000).c_str());
  std::exit(1);
}

int nesting(const json& value) {
  // The accepted value is at most kMaxMessageNesting deep, so this recursion is bounded.
  int deepest = 0;
  if (value.is_array() || value.is_object()) {
    for (const auto& item : value) deepest = std::max(deepest, nesting(item));
    return deepest + 1;
  }
  return 0;
}

// Takes every call it is handed; remembers the deepest arguments it saw.
class AcceptingPlugin : public shell::Plugin {
 public:
  std::string_view name() const override { return "fs"; }
  Result<json> call(std::string_view, const json& args, shell::CallContext&) override {
    depth = nesting(args);
    ++calls;
    return json(nullptr);
  }
  int depth = 0;
  long calls = 0;
};

const char* const kSeeds[] = {
    R"({"cmd":"plugin:fs|read_text_file","args":{"path":"/home/a/Documents/x.txt"}})",
    R"({"cmd":"plugin:fs|write_file","args":{"path":"/tmp/a","data":"QUI=","options":{"recursive":true}}})",
    R"({"cmd":"save_text_file","args":{"path":"\"\\u0000[{","content":"]]}}"}})",
    R"({"cmd":"plugin:fs|exists","args":[[[[[[[[[[1,{"a":[{"b":[]}]}]]]]]]]]]]})",
    R"({"cmd":"known","args":{}})",
};

std::string mutate(std::mt19937_64& random, std::string text) {
  const char pieces[] = "[]{}\"\\:,0123456789 \n\t\x01\xff" "abcnulltrue";
  int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits; ++i) {
    std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 6) {
      case 0:  // a run of openers: deep nesting
        text.insert(at, std::string(random() % 200, random() % 2 ? '[' : '{'));
        break;
      case 1:
        text.insert(at, 1, pieces[random() % (sizeof pieces - 1)]);
        break;
      case 2:
        if (!text.empty()) text.erase(at == text.size() ? at - 1 : at, 1 + random() % 4);
        break;
      case 3:
        text.resize(at);
        break;
      case 4:  // nesting exactly around the limit
        text.insert(at, std::string(shell::kMaxMessageNesting - 2 + random() % 4, '['));
        break;
      default:
        if (!text.empty()) text[at == text.size() ? at - 1 : at] = static_cast<char>(random());
    }
  }
  return text;
}

long fuzz_bridge(std::mt19937_64& random, Clock::time_point until) {
  shell::PluginRegistry plugins;
  auto plugin = std::make_unique<AcceptingPlugin>();
  AcceptingPlugin* accepting = plugin.get();
  plugins.add(std::move(plugin));
  shell::Bridge bridge(
      "plix://localhost", plugins, [](const shell::PluginCall&) { return std::nullopt; },
      [](shell::HostCommandCall& call) {
        call.reply.resolve(nullptr);
        return true;
      },
      std::make_shared<shell::RefuseAllScope>());
  long runs = 0;
  while (Clock::now() < until) {
    std::string message;
    if (random() % 4 == 0) {
      // Well-formed and nested to any depth around the limit, objects and arrays mixed.
      int depth = static_cast<int>(random() % (2 * shell::kMaxMessageNesting));
      std::string open, close;
      for (int i = 0; i < depth; ++i) {
        bool array = random() % 2;
        open += array ? "[" : "{\"k\":";
        close = (array ? "]" : "}") + close;
      }
      message = R"({"cmd":"plugin:fs|exists","args":)" + open + "1" + close + "}";
    } else {
      message = mutate(random, kSeeds[random() % std::size(kSeeds)]);
    }
    accepting->depth = 0;
    const long before = accepting->calls;
    bridge.handle({message, "main", "plix://localhost"}, shell::Reply([](bool, std::string) {}));
    // The arguments sit inside the message object: one level less than the message.
    if (accepting->calls != before && accepting->depth > shell::kMaxMessageNesting - 1) {
      found("a message nested deeper than the limit was let through", message);
    }
    ++runs;
  }
  return runs;
}

// Paths the scope let through that the system could walk: each one compared.
long walked_paths = 0;

long fuzz_scope(std::mt19937_64& random, Clock::time_point until) {
  std::string pattern = (fs::temp_directory_path() / "plix-fuzz-XXXXXX").string();
  const fs::path root = fs::canonical(::mkdtemp(pattern.data()));
  for (const char* folder : {"home/Documents/sub", "tmp/t", "outside/o", "home/Documents2"})
    fs::create_directories(root / folder);
  std::ofstream(root / "outside/secret.txt") << "s";
  fs::create_directory_symlink(root / "outside", root / "home/Documents/to-outside");
  fs::create_directory_symlink("../../outside", root / "home/Documents/relative-up");
  fs::create_directory_symlink(root / "tmp", root / "home/Documents/to-tmp");
  fs::create_symlink("loop-b", root / "home/Documents/loop-a");
  fs::create_symlink("loop-a", root / "home/Documents/loop-b");
  fs::create_directory_symlink(root / "home/Documents", root / "outside/into-docs");
  fs::create_symlink(root / "outside/secret.txt", root / "tmp/t/secret-link");

  acl::KnownFolders folders;
  folders.home = root / "home";
  folders.document = root / "home/Documents";
  folders.temp = root / "tmp";
  acl::ScopeSet global;
  global.allow = {acl::ScopeEntry::path("$DOCUMENT/**"), acl::ScopeEntry::path("$TEMP/**")};
  acl::FsScope scope(global, folders);
  const fs::path allowed[] = {root / "home/Documents", root / "tmp"};

  // Names that exist, links in and out of the scope, and steps up: most paths lead somewhere.
  const std::string parts[] = {"home", "Documents", "Documents2", "tmp", "t", "outside", "o",
                               "sub", "to-outside", "relative-up", "to-tmp", "loop-a",
                               "into-docs", "secret.txt", "secret-link", "..", ".", "",
                               "new", "Documents*", "**", std::string("a\0b", 3)};
  long runs = 0;
  while (Clock::now() < until) {
    std::string path = random() % 8 ? root.string() : std::string();
    int count = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) path += "/" + parts[random() % std::size(parts)];
    auto resolved = scope.resolve(path);
    ++runs;
    if (!resolved) continue;
    // Where the path leads, as the system itself walks it, must be what the scope resolved and
    // lie within a granted folder (paths the system cannot walk through lead nowhere).
    char* walked = ::realpath(path.c_str(), nullptr);
    if (!walked) continue;
    const fs::path real = walked;
    ++walked_paths;
    std::free(walked);
    if (real != resolved.value()) {
      found("the scope resolved " + resolved.value().string() + " where the system reaches " +
                real.string(), path);
    }
    bool inside = false;
    for (const fs::path& folder : allowed) {
      auto [end, _] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
      inside = inside || end == folder.end();
    }
    if (!inside) found("the scope let through a path outside it, reaching " + real.string(), path);
  }
  fs::remove_all(root);
  return runs;
}

}  // namespace
}  // namespace plix

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  const auto seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : std::random_device()();
  std::printf("seed %llu, %d s per target\n", static_cast<unsigned long long>(seed), seconds);
  std::mt19937_64 random(seed);
  long messages = plix::fuzz_bridge(random, plix::Clock::now() + std::chrono::seconds(seconds));
  long paths = plix::fuzz_scope(random, plix::Clock::now() + std::chrono::seconds(seconds));
  std::printf("bridge messages: %ld, scope paths: %ld (%ld let through and compared), no failure\n",
              messages, paths, plix::walked_paths);
  return 0;
}
