/*
 * Drives the bridge, the replies, the plug-in registry and origin_of without a window. A Fixture
 * builds a fresh Bridge for each send around one recording plug-in and a command handler that
 * knows a single name, so a test can change the access check between sends. Answers come back
 * through an Answers object, which waits because deferred ones arrive from another thread. Besides
 * the answer texts, the tests check the plug-in's call count and the handled names, which show
 * whether a refused call got through.
 */
#include "shell/bridge.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::string_literals;

namespace plix::shell {
namespace {

using nlohmann::json;

// Collects the answers a call gets; answers may come from any thread.
struct Answers {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::pair<bool, std::string>> got;

  // The callback keeps a pointer to this object, so it must outlive each Reply made here and its
  // copies.
  Reply reply() {
    return Reply([this](bool ok, std::string text) {
      std::lock_guard guard(lock);
      got.emplace_back(ok, std::move(text));
      // Notified under the lock, so wait_one cannot return, and its caller destroy this object,
      // before notify_all is done.
      changed.notify_all();
    });
  }
  std::pair<bool, std::string> wait_one() {
    std::unique_lock guard(lock);
    // The predicate covers an answer that came before the wait began; after five seconds without
    // one a failing pair is returned instead of hanging the test.
    changed.wait_for(guard, std::chrono::seconds(5), [&] { return !got.empty(); });
    return got.empty() ? std::pair<bool, std::string>{false, "<no answer>"} : got.front();
  }
};

class RecordingPlugin : public Plugin {
 public:
  RecordingPlugin(std::string name, std::string script = {})
      : name_(std::move(name)), script_(std::move(script)) {}
  std::string_view name() const override { return name_; }
  std::string init_script() const override { return script_; }
  // The op picks the outcome: a failure, an exception, a deferred answer, or an echo of op,
  // arguments and window. The count rises first, so failing calls count too.
  Result<json> call(std::string_view op, const json& args, CallContext& ctx) override {
    ++calls;
    if (op == "fail") return Result<json>::failure("it failed");
    if (op == "throw") throw std::runtime_error("boom");
    if (op == "later") {
      Reply later = ctx.defer();
      // The arguments are copied into the task, which may run after this call and its args
      // reference are gone.
      spawn_task([later, value = args] { later.resolve(value); });
      return json(nullptr);  // ignored: the task answers
    }
    return json{{"op", op}, {"args", args}, {"window", ctx.window_label()}};
  }
  int calls = 0;

 private:
  std::string name_, script_;
};

constexpr const char* kOrigin = "plix://localhost";

struct Fixture {
  PluginRegistry plugins;
  RecordingPlugin* fs = nullptr;
  std::vector<std::string> handled;
  std::optional<std::string> seen_plugin;
  AccessCheck access = refuse_all_plugin_calls;

  Fixture() {
    auto plugin = std::make_unique<RecordingPlugin>("fs");
    // Taken before the move, which leaves the unique_ptr empty; the registry owns the plug-in from
    // then on.
    fs = plugin.get();
    plugins.add(std::move(plugin));
  }
  Bridge bridge() {
    return Bridge(
        kOrigin, plugins, access,
        [this](HostCommandCall& call) {
          // Recorded before the name is judged, so unknown names show up in handled too.
          handled.push_back(call.name);
          if (call.name != "known") return false;
          call.reply.resolve(std::get<json>(call.payload));
          return true;
        },
        std::make_shared<RefuseAllScope>());
  }
  std::pair<bool, std::string> send(const std::string& text, std::string_view origin = kOrigin,
                                    std::string_view window = "main") {
    Answers answers;
    bridge().handle({text, window, origin}, answers.reply());
    return answers.wait_one();
  }
};

TEST(Bridge, RefusesCallsFromOtherWindowsAndOrigins) {
  // The first origin merely begins with the real one, so a prefix comparison would let it through.
  const std::pair<const char*, const char*> senders[] = {
      {"plix://localhost.evil.example", "main"},
      {"https://example.com", "main"},
      {"", "main"},
      {kOrigin, "other"},
  };
  for (const char* cmd : {"known", "plugin:fs|read"}) {
    for (const auto& [origin, window] : senders) {
      Fixture f;
      // Lets every plug-in call pass, so that a refusal can come only from the sender check.
      f.access = [](const PluginCall&) { return std::nullopt; };
      auto [ok, text] = f.send(json{{"cmd", cmd}, {"args", json::object()}}.dump(), origin, window);
      EXPECT_FALSE(ok) << cmd << " from " << origin;
      EXPECT_EQ(text,
                "call refused: only the application's own page in the window main may call the "
                "host");
      EXPECT_TRUE(f.handled.empty());
      EXPECT_EQ(f.fs->calls, 0);
    }
  }
}

TEST(Bridge, RefusesOversizeAndMalformedMessagesUnread) {
  Fixture f;
  // One byte over 64 MiB: 67108864 + 1 = 67108865, the number in the expected text.
  std::string huge(kMaxMessageBytes + 1, ' ');
  auto [ok, text] = f.send(huge);
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "call refused: message of 67108865 bytes exceeds the limit of 67108864 bytes");
  // In turn: no JSON, no object, a cmd that is no string, and no cmd at all.
  for (const char* bad : {"not json", "[]", "{\"cmd\":5}", "{\"args\":{}}"}) {
    auto [bad_ok, bad_text] = f.send(bad);
    EXPECT_FALSE(bad_ok) << bad;
    EXPECT_EQ(bad_text, "call refused: malformed bridge message") << bad;
  }
  EXPECT_TRUE(f.handled.empty());
}

TEST(Bridge, RefusesNestingBeyondTheLimitBeforeParsing) {
  Fixture f;
  f.access = [](const PluginCall&) { return std::nullopt; };
  // The arguments sit one level down, inside the message object.
  auto nested = [](int depth) {
    // The message object is one level and the brackets the rest: depth 65 writes 64 brackets and
    // is refused, depth 64 writes 63 and passes.
    return "{\"cmd\":\"plugin:fs|read\",\"args\":" + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
  };
  auto [deep_ok, deep_text] = f.send(nested(kMaxMessageNesting + 1));
  EXPECT_FALSE(deep_ok);
  EXPECT_EQ(deep_text, "call refused: malformed bridge message");
  EXPECT_EQ(f.fs->calls, 0);
  // What crashed the host once: a 400 KB message of brackets, unclosed.
  auto [huge_ok, huge_text] =
      f.send("{\"cmd\":\"plugin:fs|read\",\"args\":" + std::string(400'000, '['));
  EXPECT_EQ(huge_text, "call refused: malformed bridge message");
  // Brackets inside strings are text, and the limit itself passes; the host answers on.
  auto [ok, text] = f.send(nested(kMaxMessageNesting));
  EXPECT_TRUE(ok) << text;
  auto [quoted_ok, quoted_text] =
      f.send(json{{"cmd", "plugin:fs|read"}, {"args", {{"path", std::string(500, '[')}}}}.dump());
  EXPECT_TRUE(quoted_ok) << quoted_text;
  EXPECT_EQ(f.fs->calls, 2);
}

TEST(Reply, PendingAnswersOnlyWhileTheCallIsOpen) {
  Answers answers;
  // held dies when this lambda returns, so the handle outlives the call it belongs to.
  Reply::Pending pending = [&] {
    Reply held = answers.reply();
    Reply::Pending handle = held.pending();
    EXPECT_TRUE(handle.open());
    handle.reject("the page's process ended");
    EXPECT_FALSE(handle.open());
    held.resolve(1);  // too late: answered once
    return handle;
  }();
  pending.reject("again");  // nobody holds the call any more: nothing happens
  std::lock_guard guard(answers.lock);
  // The late resolve, the dropping of held and the second reject add nothing.
  ASSERT_EQ(answers.got.size(), 1u);
  EXPECT_EQ(answers.got[0], (std::pair<bool, std::string>{false, "the page's process ended"}));
}

TEST(Reply, AnswersLargerThanTheLimitAreRefused) {
  Answers answers;
  // As JSON the text gains two quotes: 67108864 + 2 = 67108866 bytes, so a string of exactly the
  // limit is too long.
  answers.reply().resolve(std::string(kMaxAnswerBytes, 'a'));
  auto [ok, text] = answers.wait_one();
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "answer refused: answer of 67108866 bytes exceeds the limit of 67108864 bytes");
}

TEST(Bridge, LongTextsSentBesideTheJsonJoinTheArgumentsAndCountTowardsTheLimit) {
  Fixture f;
  f.access = [](const PluginCall&) { return std::nullopt; };
  // Holds quotes, a backslash, a newline, UTF-8 and a NUL, to show that the text arrives byte for
  // byte.
  const std::string text = "caf\xC3\xA9 \"quoted\" \\ line\nend"s + '\0' + "after NUL";
  auto send = [&](std::string_view call, std::vector<BulkText> bulk) {
    Answers answers;
    f.bridge().handle({call, "main", kOrigin, std::move(bulk)}, answers.reply());
    return answers.wait_one();
  };
  auto [ok, answer] = send(R"({"cmd":"plugin:fs|exists","args":{"path":"/x"}})", {{"data", text}});
  ASSERT_TRUE(ok) << answer;
  EXPECT_EQ(json::parse(answer)["args"], (json{{"path", "/x"}, {"data", text}}));

  // Over the limit by the long text alone: refused before any plug-in runs.
  int before = f.fs->calls;
  // The bulk text is exactly at the limit, and the JSON text beside it tips the sum over.
  auto oversize = send(R"({"cmd":"plugin:fs|exists","args":{}})",
                       {{"data", std::string(kMaxMessageBytes, 'A')}});
  EXPECT_EQ(oversize.first, false);
  EXPECT_TRUE(oversize.second.starts_with("call refused: message of ")) << oversize.second;
  // A field sent both ways, or beside arguments that are not an object, is malformed.
  for (const char* call : {R"({"cmd":"plugin:fs|exists","args":{"data":"x"}})",
                           R"({"cmd":"plugin:fs|exists","args":[1]})"}) {
    EXPECT_EQ(send(call, {{"data", "y"}}),
              std::make_pair(false, "call refused: malformed bridge message"s))
        << call;
  }
  EXPECT_EQ(f.fs->calls, before);
}

TEST(Bridge, RoutesHostCommandsAndAnswersUnknownNames) {
  Fixture f;
  EXPECT_EQ(f.send(R"({"cmd":"known","args":{"a":1}})"), std::make_pair(true, R"({"a":1})"s));
  EXPECT_EQ(f.send(R"({"cmd":"save_File","args":{}})"),
            std::make_pair(false, "Command save_File not found"s));
  // Both names reached the handler; the not-found answer follows from its false.
  EXPECT_EQ(f.handled, (std::vector<std::string>{"known", "save_File"}));
}

TEST(Bridge, PluginCallsPassTheAccessCheckFirst) {
  Fixture f;
  // The fixture's default access check refuses, and its text names the op without the plug-in.
  EXPECT_EQ(f.send(R"({"cmd":"plugin:fs|write_file","args":{}})"),
            std::make_pair(false, "Command write_file not allowed by ACL"s));
  EXPECT_EQ(f.fs->calls, 0);

  std::optional<std::string> seen;
  f.access = [&](const PluginCall& call) -> std::optional<std::string> {
    seen = std::string(call.window_label) + " " + std::string(call.origin) + " " +
           std::string(call.plugin) + " " + std::string(call.op) + " " + call.args.dump();
    return std::nullopt;
  };
  auto [ok, text] = f.send(R"({"cmd":"plugin:fs|exists","args":{"path":"/x"}})");
  EXPECT_TRUE(ok);
  EXPECT_EQ(json::parse(text),
            (json{{"op", "exists"}, {"args", {{"path", "/x"}}}, {"window", "main"}}));
  EXPECT_EQ(seen, R"(main plix://localhost fs exists {"path":"/x"})");
  EXPECT_TRUE(f.handled.empty());  // plug-in calls never reach the command handler
}

TEST(Bridge, PluginAnswersFailuresAndUnknownPlugins) {
  Fixture f;
  f.access = [](const PluginCall&) { return std::nullopt; };
  EXPECT_EQ(f.send(R"({"cmd":"plugin:fs|fail"})"), std::make_pair(false, "it failed"s));
  // An exception gets the op in front; a returned failure is passed on as it is.
  EXPECT_EQ(f.send(R"({"cmd":"plugin:fs|throw"})"), std::make_pair(false, "throw: boom"s));
  EXPECT_EQ(f.send(R"({"cmd":"plugin:nope|x"})"),
            std::make_pair(false, "Command plugin:nope|x not found"s));
  // No bar means no op, so the whole command name is reported as not found.
  EXPECT_EQ(f.send(R"({"cmd":"plugin:fs"})"),
            std::make_pair(false, "Command plugin:fs not found"s));
  // A deferred answer arrives from a worker thread, once.
  EXPECT_EQ(f.send(R"({"cmd":"plugin:fs|later","args":[1,2]})"), std::make_pair(true, "[1,2]"s));
}

TEST(Reply, AnswersOnceAndRejectsWhenDroppedUnanswered) {
  Answers answers;
  {
    Reply reply = answers.reply();
    reply.resolve(1);
    reply.reject("late");
  }
  {
    // Two copies share one call, so dropping both gives one rejection, not two.
    Reply dropped = answers.reply();
    Reply copy = dropped;
  }
  ASSERT_EQ(answers.got.size(), 2u);
  EXPECT_EQ(answers.got[0], std::make_pair(true, "1"s));
  EXPECT_EQ(answers.got[1], std::make_pair(false, "the call ended without an answer"s));
}

TEST(PluginRegistry, OnePerNameInRegistrationOrder) {
  PluginRegistry registry;
  for (const char* name : {"updater", "shell", "dialog", "os", "fs", "opener"}) {
    registry.add(std::make_unique<RecordingPlugin>(name, std::string("/*") + name + "*/"));
  }
  // Adding a name again replaces the earlier entry and moves it to the end, so six remain.
  registry.add(std::make_unique<RecordingPlugin>("shell", "/*shell again*/"));
  EXPECT_EQ(registry.names(),
            (std::vector<std::string>{"updater", "dialog", "os", "fs", "opener", "shell"}));
  EXPECT_EQ(registry.init_scripts().back(), "/*shell again*/");
  EXPECT_EQ(registry.init_scripts().size(), 6u);
}

TEST(OriginOf, SchemeAndAuthorityOnly) {
  EXPECT_EQ(origin_of("plix://localhost/index.html?x#y"), "plix://localhost");
  EXPECT_EQ(origin_of("plix://localhost"), "plix://localhost");
  EXPECT_EQ(origin_of("https://a.example:8443/p"), "https://a.example:8443");
  // No "://" here, and an empty authority in the next address: both give no origin.
  EXPECT_EQ(origin_of("about:blank"), "");
  EXPECT_EQ(origin_of("plix:///index.html"), "");
}

}  // namespace
}  // namespace plix::shell
