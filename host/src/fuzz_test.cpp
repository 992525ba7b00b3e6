// A bounded random driver over the three doors page input passes: the bridge's message
// reader, the file-system scope's path matcher and the transfer address's request handler.
// Built with AddressSanitizer and UndefinedBehaviorSanitizer; it stops (non-zero exit) on any
// crash, on a message the bridge let through nested deeper than its limit, on a path the scope
// let through that leads outside every folder it grants, and on a transfer request answered
// other than once, whose body was opened without the bridge's token, or whose bytes reached the
// transfer other than whole.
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
#include "shell/transfer_request.hpp"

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


// A body of each kind the handler may meet: bytes handed over in pieces of any size, a body
// that fails part way, one that claims more than it was given room for, and one larger than
// the bridge's limit.
class FuzzBody final : public shell::BodyStream {
 public:
  enum class Kind { pieces, fails, overreads, oversize };
  // `misbehaved` is set once the body failed, overread or went past the limit.
  FuzzBody(std::mt19937_64& random, Kind kind, std::string bytes, bool& misbehaved)
      : random_(random), kind_(kind), bytes_(std::move(bytes)), misbehaved_(misbehaved) {}
  std::ptrdiff_t read(char* into, std::size_t room) override {
    if (kind_ == Kind::oversize) {
      if (given_ > shell::kMaxMessageBytes) return 0;
      given_ += room;
      misbehaved_ = misbehaved_ || given_ > shell::kMaxMessageBytes;
      return static_cast<std::ptrdiff_t>(room);
    }
    if (kind_ != Kind::pieces && random_() % 3 == 0) {
      misbehaved_ = true;
      return kind_ == Kind::fails ? -1 : static_cast<std::ptrdiff_t>(room + 1);
    }
    std::size_t count = std::min<std::size_t>({room, bytes_.size() - at_, 1 + random_() % 70000});
    std::copy_n(bytes_.data() + at_, count, into);
    at_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::mt19937_64& random_;
  Kind kind_;
  std::string bytes_;
  std::size_t at_ = 0;
  std::size_t given_ = 0;
  bool& misbehaved_;
};

long fuzz_transfer(std::mt19937_64& random, Clock::time_point until) {
  const std::string origin = "plix://localhost";
  const std::string bridge_token(32, 'b');
  shell::TransferTable table(std::chrono::hours(1));
  long runs = 0;
  while (Clock::now() < until) {
    const bool promised_read = random() % 4 == 0;
    std::string received;
    int receives = 0;
    shell::Transfer transfer{"plugin:fs|write_file", "/docs/a.png",
                             [&](std::string bytes, shell::Reply done) {
                               ++receives;
                               received = std::move(bytes);
                               if (random() % 2) {
                                 done.resolve(nullptr);
                               } else {
                                 done.reject("refused");
                               }
                             }};
    if (promised_read) transfer.bytes = std::string(random() % 100, 's');
    const std::string token = table.issue(std::move(transfer));
    const char* methods[] = {"POST", "GET", "PUT", "", "post"};
    const std::string method = methods[random() % std::size(methods)];
    std::string used = token;
    if (random() % 5 == 0) used[random() % used.size()] ^= static_cast<char>(1 + random() % 127);
    if (random() % 9 == 0) used += "0";
    shell::TransferRequest request{method, used, random() % 6 != 0};
    if (random() % 3 == 0) request.sender = random() % 2 ? std::string_view(origin) : "null";
    std::string proof = bridge_token;
    switch (random() % 4) {
      case 0:  // none
        break;
      case 1:
        proof.pop_back();
        request.bridge_token = proof;
        break;
      case 2:
        proof[random() % proof.size()] = 'c';
        request.bridge_token = proof;
        break;
      default:
        request.bridge_token = proof;
    }
    const bool proven = request.bridge_token && *request.bridge_token == bridge_token;
    const auto kind = static_cast<FuzzBody::Kind>(random() % 200 == 0 ? 3 : random() % 3);
    // Bytes of one value with a few others among them: where a piece ends shows in the result.
    std::string bytes(random() % 300000, static_cast<char>(random()));
    for (int i = 0; i < 16 && !bytes.empty(); ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    const bool no_body = random() % 10 == 0;
    bool opened = false;
    bool misbehaved = false;
    int answers = 0;
    shell::TransferResponse answer;
    const std::string summary = method + " token " + (used == token ? "right" : "wrong") +
                                " proof " + (proven ? "right" : "missing or wrong");
    shell::answer_transfer(
        table, origin, bridge_token, request,
        [&]() -> std::unique_ptr<shell::BodyStream> {
          opened = true;
          if (no_body) return nullptr;
          return std::make_unique<FuzzBody>(random, kind, bytes, misbehaved);
        },
        [&](shell::TransferResponse response) {
          ++answers;
          answer = std::move(response);
        });
    ++runs;
    if (answers != 1) found("a transfer request answered " + std::to_string(answers) + " times", summary);
    const bool may_open = method == "POST" && used == token && request.from_app_page &&
                          (!request.sender || *request.sender == origin) && proven && !promised_read;
    if (opened && !may_open) found("a transfer's body was opened without every check passed", summary);
    if (receives > 1) found("a transfer received its bytes twice", summary);
    if (receives == 1) {
      if (!opened) found("a transfer received bytes without a body read", summary);
      const std::string expected = no_body ? std::string() : bytes;
      if (received != expected || misbehaved) {
        found("a transfer received bytes other than the whole body", summary);
      }
      if (answer.status != 200 && answer.status != 422) {
        found("a received transfer answered " + std::to_string(answer.status), summary);
      }
    } else if (answer.status == 200 && method != "GET") {
      found("a write answered 200 without its bytes", summary);
    }
    const bool spends = used == token && (method == "GET" || method == "POST") &&
                        request.from_app_page && (!request.sender || *request.sender == origin);
    if (spends && table.pending() > 0) found("a used token was not spent", summary);
    // A token no request spent is dropped before the next round.
    if (table.pending() > 0) table.take(token);
  }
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
  long transfers = plix::fuzz_transfer(random, plix::Clock::now() + std::chrono::seconds(seconds));
  std::printf("bridge messages: %ld, scope paths: %ld (%ld let through and compared), transfer "
              "requests: %ld, no failure\n",
              messages, paths, plix::walked_paths, transfers);
  return 0;
}
