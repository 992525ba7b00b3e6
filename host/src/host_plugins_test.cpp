// The platform plug-ins as the bridge reaches them: the grants in front, the scopes behind,
// the dialogs' answers joining the file-system scope, and the page fake's table of scope cases
// answered the same by the real scope.
#include "host_plugins.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <regex>
#include <set>

#include "acl/testing.hpp"
#include "dispatch.hpp"
#include "photo/photo_pixels.hpp"
#include "plugins/base64.hpp"
#include "shell/bridge.hpp"
#include "shell/plugin_registry.hpp"

namespace plix::host {
namespace {

using nlohmann::json;

// What the page receives: {"ok": value} or {"err": text}.
json answer_of(std::future<json> answer) {
  // The wait is bounded, so a call that is never replied to shows up as an error answer after ten
  // seconds instead of hanging the test run.
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    return {{"err", "no answer"}};
  }
  return answer.get();
}

// The dialogs of a user who answers what the test says, when the test says.
struct ScriptedDialogs {
  // Each message box adds one entry here and one to `open_messages`, so the same index gives a
  // request and the callback that closes it.
  std::vector<shell::MessageBoxRequest> messages;
  std::vector<std::function<void(std::string)>> open_messages;
  std::vector<shell::FileDialogRequest> files;
  // Answers for the file dialogs, used from the front, one per dialog, in the order the test makes
  // its calls.
  std::vector<json> file_answers;

  // Both callbacks hold `this`, so this object must stay in place and outlive everything that was
  // given the returned dialogs.
  shell::NativeDialogs native() {
    return {[this](const shell::MessageBoxRequest& request, std::function<void(std::string)> done) {
              messages.push_back(request);
              // The callback is stored, not called: the box counts as open until the test calls it
              // with the name of a button.
              open_messages.push_back(std::move(done));
            },
            [this](const shell::FileDialogRequest& request, std::function<void(json)> done) {
              files.push_back(request);
              // With no answer left the dialog gives JSON null, the same as a user who cancels.
              // The front is copied before it is erased, and `done` is called last, before the
              // dialog function returns.
              json answer = file_answers.empty() ? json() : file_answers.front();
              if (!file_answers.empty()) file_answers.erase(file_answers.begin());
              done(answer);
            }};
  }
};

// Sends calls through a real bridge, with the real grants, scope and plug-ins behind it. Only the
// edges towards the user and the system are replaced: dialogs are scripted, opened targets are
// recorded, and the known folders lie in a temporary tree.
class HostPlugins : public ::testing::Test {
 protected:
  void SetUp() override {
    services_ = std::make_shared<PlatformServices>(
        dialogs_.native(),
        plugins::Launcher{.open = [this](const std::string& target) -> Result<void> {
                            // Nothing is started on the machine; a test reads `opened_` to see
                            // which targets got past the checks.
                            opened_.push_back(target);
                            return {};
                          },
                          .reveal = nullptr,
                          .runs = nullptr});
    acl::KnownFolders folders = tree_.folders();
    // `install` comes before the plug-ins and the bridge are made, because the scope, the
    // environment and the updater settings are there only after it, and `env()` and `updater()`
    // dereference their optionals unchecked. If it fails, the fatal assertion ends SetUp and
    // googletest skips the test body.
    ASSERT_TRUE(services_->install(
        folders, json{{"endpoints", json::array({"https://u.example/x"})}, {"pubkey", "KEY"}}));
    for (auto& plugin : platform_plugins(services_)) registry_.add(std::move(plugin));
    for (auto& plugin : core_plugins(services_)) registry_.add(std::move(plugin));
    // The bridge gets the access check for plug-in calls, `dispatch_command` for the host's own
    // commands such as `read_text_file`, and the same scope object the services hold, so a path
    // picked in a dialog counts for both kinds of call.
    bridge_ = std::make_unique<shell::Bridge>(std::string(kAppOrigin), registry_,
                                              access_check(services_->authority()),
                                              dispatch_command, services_->fs_scope());
  }

  // Returns without waiting for the reply, so a test can look at a call that is still open. The
  // defaults are the application's own page in the window main; a test of a foreign page passes
  // another origin.
  std::future<json> send(const std::string& cmd, const json& args,
                         std::string_view origin = kAppOrigin, std::string_view window = "main") {
    // A std::promise can't be copied, so the reply's lambda shares ownership of it. This also
    // keeps the promise alive when the reply comes after this function has returned.
    auto promise = std::make_shared<std::promise<json>>();
    auto future = promise->get_future();
    shell::Reply reply([promise](bool ok, std::string text) {
      // A success carries JSON text and is parsed; an error is plain text and is wrapped as it is.
      // A second reply to the same call would make `set_value` throw.
      promise->set_value(ok ? json{{"ok", json::parse(text)}} : json{{"err", text}});
    });
    std::string message = json{{"cmd", cmd}, {"args", args}}.dump();
    bridge_->handle({message, window, origin}, reply);
    return future;
  }
  json call(const std::string& cmd, const json& args) { return answer_of(send(cmd, args)); }

  // Members are destroyed from the last to the first: the bridge goes before the registry and the
  // services, and the dialogs and `opened_`, which the services' callbacks reach through `this`,
  // go after them. Keep this order when adding a member.
  acl::testing::TempTree tree_;
  ScriptedDialogs dialogs_;
  std::vector<std::string> opened_;
  std::shared_ptr<PlatformServices> services_;
  shell::PluginRegistry registry_;
  std::unique_ptr<shell::Bridge> bridge_;
};

TEST_F(HostPlugins, RegistersThePlatformPluginsInOrderWithTheirPageScripts) {
  std::vector<std::string> names;
  std::vector<bool> scripted;
  // This is a second set of plug-ins, apart from the one SetUp moved into the registry. The two
  // vectors grow together, so position 1 in both is the shell plug-in, which has a page script.
  for (const auto& plugin : platform_plugins(services_)) {
    names.emplace_back(plugin->name());
    scripted.push_back(!plugin->init_script().empty());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"updater", "shell", "dialog", "os", "fs", "opener", "photo"}));
  EXPECT_EQ(scripted, (std::vector<bool>{false, true, true, false, false, true, false}));
  // The key is the one SetUp put into the settings, so this shows that `install` read them.
  EXPECT_EQ(services_->updater().pubkey, "KEY");
}

// Needs no fixture: the authority is built straight from the resolved grants, and the adapter is
// called without a bridge. So a foreign origin gets the grants' own refusal here, where the bridge
// would answer with a different text.
TEST(AccessCheckAdapter, AsksTheGrantsWithTheWindowAndTheCallingPage) {
  acl::AccessAuthority authority(acl::build_resolved_grants(), std::string(kAppOrigin));
  auto check = access_check(authority);
  struct Case {
    const char* plugin;
    const char* op;
    const char* window;
    const char* origin;
    // No value means the call is granted; otherwise this is the exact text the page receives.
    std::optional<std::string> refusal;
  };
  // The refused rows each differ from a granted one in a single point: the operation, the origin
  // or the window. The text names only the command, so it is the same for a wrong window as for a
  // wrong origin.
  const Case cases[] = {
      {"fs", "read_dir", "main", "plix://localhost", std::nullopt},
      {"dialog", "message", "main", "plix://localhost", std::nullopt},
      {"shell", "open", "main", "plix://localhost", std::nullopt},
      {"path", "join", "main", "plix://localhost", std::nullopt},
      {"shell", "execute", "main", "plix://localhost",
       "Command plugin:shell|execute not allowed by ACL"},
      {"fs", "rename", "main", "plix://localhost", "Command plugin:fs|rename not allowed by ACL"},
      {"fs", "read_dir", "main", "https://example.com",
       "Command plugin:fs|read_dir not allowed by ACL"},
      {"fs", "read_dir", "other", "plix://localhost",
       "Command plugin:fs|read_dir not allowed by ACL"},
  };
  json no_args = json::object();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plugin) + "|" + c.op + " from " + c.window + " " + c.origin);
    EXPECT_EQ(check({c.window, c.origin, c.plugin, c.op, no_args}), c.refusal);
  }
}

TEST_F(HostPlugins, AnswersThroughTheBridgeWithinTheGrantsAndScopes) {
  const std::string doc = tree_.folders().document.string();
  // A path beside the home folder, in no known folder and never picked in a dialog, so the scope
  // has no reason to allow it.
  const std::string outside = tree_.at("outside/x.txt");
  struct Case {
    std::string cmd;
    json args;
    json expected;
  };
  // The rows run in order and depend on it: the first writes a.txt and later ones read it back,
  // `read_file` as base64 (hello becomes aGVsbG8=). Three refusals are told apart: "not allowed by
  // ACL" comes from the grants, "forbidden path" from the scope, and "not supported on this
  // platform" from an operation that is granted but not offered. A forbidden path is quoted as the
  // caller wrote it, with its ".." unresolved.
  const Case cases[] = {
      {"plugin:fs|write_text_file",
       {{"path", doc + "/a.txt"}, {"data", "hello"}},
       {{"ok", nullptr}}},
      {"plugin:fs|read_text_file", {{"path", doc + "/a.txt"}}, {{"ok", "hello"}}},
      {"plugin:fs|read_file", {{"path", doc + "/a.txt"}}, {{"ok", "aGVsbG8="}}},
      {"plugin:fs|write_text_file",
       {{"path", outside}, {"data", "x"}},
       {{"err", "forbidden path: " + outside}}},
      {"plugin:fs|write_text_file",
       {{"path", doc + "/../x.txt"}, {"data", "x"}},
       {{"err", "forbidden path: " + doc + "/../x.txt"}}},
      {"plugin:shell|execute",
       {{"program", "fc-list"}},
       {{"err", "Command plugin:shell|execute not allowed by ACL"}}},
      {"plugin:shell|open", {{"path", "https://example.com/a"}}, {{"ok", nullptr}}},
      {"plugin:shell|open",
       {{"path", "file:///etc/passwd"}},
       {{"err", "Not allowed to open url file:///etc/passwd"}}},
      {"plugin:opener|open_url",
       {{"url", "ftp://example.com"}},
       {{"err", "Not allowed to open url ftp://example.com"}}},
      {"plugin:path|resolve_directory", {{"directory", "Document"}}, {{"ok", doc}}},
      {"plugin:updater|check",
       json::object(),
       {{"err", "plugin:updater|check is not supported on this platform"}}},
      {"plugin:window|title",
       json::object(),
       {{"err", "plugin:window|title is not supported on this platform"}}},
      {"plugin:fs|scope-app-index", json::object(), {{"err", "unknown command scope-app-index"}}},
      {"plugin:dialog|message",
       {{"message", "x"}, {"buttons", "Maybe"}},
       {{"err", "invalid argument `buttons`: expected Ok, OkCancel, YesNo or YesNoCancel"}}},
      // The host's file commands ask the same scope.
      {"read_text_file", {{"path", doc + "/a.txt"}}, {{"ok", "hello"}}},
      {"read_text_file", {{"path", outside}}, {{"err", "forbidden path: " + outside}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd + " " + c.args.dump());
    EXPECT_EQ(call(c.cmd, c.args), c.expected);
  }
  // Three rows ask to open something, but only the https address may reach the launcher; the file
  // and ftp addresses must be stopped before it.
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.com/a"}));
  // The document folder is home/Documents, so the refused path with ".." would have landed here.
  EXPECT_FALSE(std::filesystem::exists(tree_.at("home/x.txt")));
}

// A write whose bytes come by transfer: the grants and the scope are asked before a token
// exists, and the token writes its own path once.
TEST_F(HostPlugins, AWriteByTransferIsCheckedFirstAndWritesOnlyItsPathOnce) {
  const std::string doc = tree_.folders().document.string();
  const std::string outside = tree_.at("outside/x.bin");
  auto& transfers = *services_->transfers();
  EXPECT_EQ(call("plugin:fs|write_file", {{"path", outside}, {"transfer", true}}),
            (json{{"err", "forbidden path: " + outside}}));
  // The bridge itself turns away a page of another origin; the text is its own and not the one the
  // grants give.
  EXPECT_EQ(
      answer_of(send("plugin:fs|write_file", {{"path", doc + "/a.bin"}, {"transfer", true}},
                     "https://evil.example")),
      (json{
          {"err",
           "call refused: only the application's own page in the window main may call the host"}}));
  // The bytes must have one source, so `data` next to `transfer` is an error and neither of the
  // two wins.
  EXPECT_EQ(call("plugin:fs|write_file",
                 {{"path", doc + "/a.bin"}, {"transfer", true}, {"data", "AAAA"}})["err"],
            "invalid argument `transfer`: expected true, and no `data` beside it");
  // Counts the tokens still waiting to be used. After the three refusals above there must be none.
  EXPECT_EQ(transfers.pending(), 0u) << "a refused call left a token";

  json token = call("plugin:fs|write_file", {{"path", doc + "/a.bin"}, {"transfer", true}});
  ASSERT_TRUE(token["ok"].is_string()) << token;
  // Taking a one-time transfer removes it from the table, which is why the same token finds
  // nothing at the end of the test.
  auto transfer = transfers.take(token["ok"].get<std::string>());
  ASSERT_TRUE(transfer);
  EXPECT_EQ(transfer->operation, "plugin:fs|write_file");
  EXPECT_EQ(transfer->path, doc + "/a.bin");
  // The call was already answered with the token, so the outcome of the write needs a promise and
  // a reply of its own.
  auto written = std::make_shared<std::promise<json>>();
  // The length is given because the bytes contain a zero, where a plain literal would end after
  // four of the eight.
  transfer->receive(
      std::string("\x89PNG\0raw", 8), shell::Reply([written](bool ok, std::string text) {
        written->set_value(ok ? json{{"ok", json::parse(text)}} : json{{"err", text}});
      }));
  EXPECT_EQ(answer_of(written->get_future()), (json{{"ok", nullptr}}));
  std::ifstream in(doc + "/a.bin", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\x89PNG\0raw", 8));
  EXPECT_FALSE(transfers.take(token["ok"].get<std::string>())) << "a used token was kept";
}

// A read whose bytes go by transfer: the grants and the scope are asked before a token exists,
// and the token answers that file's bytes as they are, once.
TEST_F(HostPlugins, AReadByTransferIsCheckedFirstAndGivesTheFileBytesOnce) {
  const std::string doc = tree_.folders().document.string();
  const std::string outside = tree_.at("outside/x.bin");
  // Nine bytes with a zero and values that are not valid UTF-8, so the comparison below fails if
  // the content passes through text or JSON on its way.
  const std::string bytes("\xff\xd8\0photo\x80", 9);
  {
    // The inner block closes the stream, so the bytes are in the file before the first call reads
    // it.
    std::ofstream out(doc + "/p.jpg", std::ios::binary);
    out << bytes;
  }
  auto& transfers = *services_->transfers();
  EXPECT_EQ(call("plugin:fs|read_file", {{"path", outside}, {"transfer", true}}),
            (json{{"err", "forbidden path: " + outside}}));
  EXPECT_EQ(answer_of(send("plugin:fs|read_file", {{"path", doc + "/p.jpg"}, {"transfer", true}},
                           "https://evil.example"))["err"],
            "call refused: only the application's own page in the window main may call the host");
  // The argument must be the boolean true; a string that merely reads like a yes is refused.
  EXPECT_EQ(call("plugin:fs|read_file", {{"path", doc + "/p.jpg"}, {"transfer", "yes"}})["err"],
            "invalid argument `transfer`: expected true (the file comes as the transfer's bytes)");
  // A missing file has to give the same error with and without a transfer, and it must do so at
  // the call, before a token is handed out.
  EXPECT_EQ(call("plugin:fs|read_file", {{"path", doc + "/gone.jpg"}, {"transfer", true}})["err"],
            call("plugin:fs|read_file", {{"path", doc + "/gone.jpg"}})["err"]);
  EXPECT_EQ(transfers.pending(), 0u) << "a refused call left a token";

  json token = call("plugin:fs|read_file", {{"path", doc + "/p.jpg"}, {"transfer", true}});
  ASSERT_TRUE(token["ok"].is_string()) << token;
  auto transfer = transfers.take(token["ok"].get<std::string>());
  // For a read the transfer carries `bytes` to be fetched, where a write's transfer has `receive`
  // to be called with them.
  ASSERT_TRUE(transfer && transfer->bytes);
  EXPECT_EQ(transfer->operation, "plugin:fs|read_file");
  EXPECT_EQ(*transfer->bytes, bytes);
  EXPECT_FALSE(transfers.take(token["ok"].get<std::string>())) << "a used token was kept";
}

// A lasting address of a picture: the grants and the scope are asked before a token exists,
// the answer names the picture's type, and each read of the address reads the file as it is
// then, with the scope asked again.
TEST_F(HostPlugins, APictureAddressIsCheckedFirstAndReadsTheFileAsItIsAtEachLoad) {
  const std::string doc = tree_.folders().document.string();
  const std::string outside = tree_.at("outside/x.png");
  tree_.write("home/Documents/card.png", std::string("\x89PNG\r\n\x1a\nfront", 13));
  tree_.write("home/Documents/notes.txt", "not a picture");
  // The outside picture really exists, so its refusal below comes from the scope and not from a
  // missing file.
  tree_.write("outside/x.png", std::string("\x89PNG\r\n\x1a\n", 8));
  auto& transfers = *services_->transfers();
  EXPECT_EQ(call("plugin:fs|read_file", {{"path", outside}, {"address", true}}),
            (json{{"err", "forbidden path: " + outside}}));
  // An address can be loaded again and again while a transfer is used once, so a call may not ask
  // for both.
  EXPECT_EQ(call("plugin:fs|read_file", {{"path", doc + "/card.png"}, {"address", true}, {"transfer", true}})["err"],
            "invalid argument `address`: expected true, and no `transfer` beside it");
  EXPECT_EQ(call("plugin:fs|read_file", {{"path", doc + "/gone.png"}, {"address", true}})["err"],
            call("plugin:fs|read_file", {{"path", doc + "/gone.png"}})["err"]);
  EXPECT_EQ(call("plugin:fs|read_file", {{"path", doc + "/notes.txt"}, {"address", true}})["ok"]["type"], nullptr);

  json answer = call("plugin:fs|read_file", {{"path", doc + "/card.png"}, {"address", true}});
  ASSERT_TRUE(answer["ok"].is_object()) << answer;
  EXPECT_EQ(answer["ok"]["type"], "image/png");
  const std::string token = answer["ok"]["token"].get<std::string>();
  // Loads the address once, as the page would. Unlike a one-time token, a lasting one stays in the
  // table when taken, so the same token works for each of the reads below.
  auto read = [&] {
    auto address = transfers.take(token);
    EXPECT_TRUE(address && address->lasting());
    std::promise<Result<std::string>> got;
    if (address) address->read_anew([&](Result<std::string> bytes) { got.set_value(std::move(bytes)); });
    return got.get_future().get();
  };
  EXPECT_EQ(read().value(), std::string("\x89PNG\r\n\x1a\nfront", 13));
  // The new content has the same 13 bytes of length as the old, so a size check alone would not
  // notice the change.
  tree_.write("home/Documents/card.png", std::string("\x89PNG\r\n\x1a\nagain", 13));
  EXPECT_EQ(read().value(), std::string("\x89PNG\r\n\x1a\nagain", 13)) << "a load answered the first read's bytes";
  // The folder swapped for a link to a folder outside the scope: the load is refused.
  std::filesystem::rename(tree_.root() / "home/Documents", tree_.root() / "home/Kept");
  // The address still says home/Documents/card.png, but that path now leads to outside/card.png. A
  // check of the path's text, or one made only when the token was given, would let this load
  // through.
  std::filesystem::create_directory_symlink(tree_.root() / "outside", tree_.root() / "home/Documents");
  // The target must exist; without it the read would fail for want of a file and prove nothing
  // about the scope.
  tree_.write("outside/card.png", std::string("\x89PNG\r\n\x1a\nstolen", 14));
  auto refused = read();
  EXPECT_FALSE(refused.ok()) << "a load read past the scope";
}

// The photo import's pixel work: the photo comes by transfer, and the card photo is written
// only where a file write may go; where it may not, the photo comes back in the answer.
TEST_F(HostPlugins, APhotoIsOpenedByTransferAndCroppedOnlyIntoTheScope) {
  const std::string doc = tree_.folders().document.string();
  // Three bytes per pixel, so 400 by 300 pixels take 360000 bytes, all of the same grey.
  photo::Picture grey{400, 300, std::vector<std::uint8_t>(400 * 300 * 3, 128)};
  const std::string jpeg = photo::encode_jpeg(grey, 90).value();
  // Runs a whole photo import: asks for a token, hands the JPEG to its transfer and returns the
  // answer with the photo's handle. Each use opens the photo anew.
  auto open = [&] {
    json token = call("plugin:photo|open", {{"side", 100}, {"transfer", true}});
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and this
    // lambda returns one.
    EXPECT_TRUE(token["ok"].is_string()) << token;
    auto transfer = services_->transfers()->take(token["ok"].get<std::string>());
    EXPECT_EQ(transfer->operation, "plugin:photo|open");
    auto opened = std::make_shared<std::promise<json>>();
    transfer->receive(jpeg, shell::Reply([opened](bool ok, std::string text) {
      opened->set_value(ok ? json{{"ok", json::parse(text)}} : json{{"err", text}});
    }));
    return answer_of(opened->get_future());
  };
  EXPECT_EQ(call("plugin:photo|open", {{"side", 100}})["err"],
            "invalid argument `transfer`: expected true (the photo comes as the transfer's bytes)");
  EXPECT_EQ(answer_of(send("plugin:photo|open", {{"side", 100}, {"transfer", true}}, "https://evil.example"))["err"],
            "call refused: only the application's own page in the window main may call the host");

  json opened = open();
  ASSERT_TRUE(opened.contains("ok")) << opened;
  // `side` bounds the longer edge: 400 becomes 100, a quarter, and so 300 becomes 75.
  EXPECT_EQ(opened["ok"]["smallWidth"], 100);
  EXPECT_EQ(opened["ok"]["smallHeight"], 75);
  // The small picture by transfer, the bytes the page reads, by the photo's handle; once.
  EXPECT_EQ(call("plugin:photo|small", {{"handle", opened["ok"]["handle"]}})["err"],
            "invalid argument `transfer`: expected true (the small picture comes as the transfer's bytes)");
  json small = call("plugin:photo|small", {{"handle", opened["ok"]["handle"]}, {"transfer", true}});
  ASSERT_TRUE(small["ok"].is_string()) << small;
  auto small_transfer = services_->transfers()->take(small["ok"].get<std::string>());
  ASSERT_TRUE(small_transfer && small_transfer->bytes);
  EXPECT_EQ(small_transfer->operation, "plugin:photo|small");
  // The transferred bytes are themselves a complete picture file, so the header can be read from
  // them directly.
  auto small_header = photo::read_header(*small_transfer->bytes);
  ASSERT_TRUE(small_header);
  EXPECT_EQ(small_header.value().width, 100);
  // The small picture can be fetched once. The handle itself lives on, since the crop below uses
  // it after this refusal.
  EXPECT_EQ(call("plugin:photo|small", {{"handle", opened["ok"]["handle"]}, {"transfer", true}})["err"],
            "the photo's small picture is no longer held (unknown or expired handle, or already read)");
  // Box, card photo and thumbnail all have the shape 3 to 4 (225 by 300, 120 by 160, 24 by 32),
  // and the box lies inside the 400 by 300 photo, so nothing is stretched or cut off at an edge.
  auto crop = [&](const json& handle, const std::string& path) {
    return call("plugin:photo|crop", {{"handle", handle},
                                      {"box", {{"x", 0}, {"y", 0}, {"width", 225}, {"height", 300}}},
                                      {"width", 120},
                                      {"height", 160},
                                      {"quality", 100},
                                      {"thumbnail", {{"width", 24}, {"height", 32}, {"quality", 85}}},
                                      {"path", path}});
  };
  json saved = crop(opened["ok"]["handle"], doc + "/Rahul.jpg");
  EXPECT_EQ(saved["ok"]["path"], doc + "/Rahul.jpg") << saved;
  std::ifstream in(doc + "/Rahul.jpg", std::ios::binary);
  // The width is read from the file on disk, so the test does not rely on what the answer says
  // about it.
  auto header = photo::read_header(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(header);
  EXPECT_EQ(header.value().width, 120);

  const std::string outside = tree_.at("outside/Rahul.jpg");
  // A newly opened photo, so this case does not depend on what the first crop did to its handle.
  json refused = crop(open()["ok"]["handle"], outside);
  // A path outside the scope does not fail the call: the answer is still "ok", with a null path,
  // the reason in `writeError` and the finished photo in `jpeg`, so the work is not lost.
  EXPECT_TRUE(refused["ok"]["path"].is_null()) << refused;
  EXPECT_EQ(refused["ok"]["writeError"], "forbidden path: " + outside);
  EXPECT_TRUE(refused["ok"]["jpeg"].is_string());
  EXPECT_FALSE(std::filesystem::exists(outside));
}

// A card sent as its plain pixels is written as a PNG of those pixels; sizes that do not agree
// are refused, before a token where the call shows it, and nothing is written.
TEST_F(HostPlugins, ACardSentAsPixelsIsWrittenAsAPngOfThosePixels) {
  const std::string doc = tree_.folders().document.string();
  auto& transfers = *services_->transfers();
  const std::string range = "expected a whole number from 1 to 16384";
  // The `pixels` argument as JSON text, and the error for it: not an object, width missing, zero,
  // one above the limit, and not a whole number. The error names the field at fault.
  const std::pair<const char*, std::string> refused[] = {
      {"3", "invalid argument `pixels`: expected {width, height}"},
      {R"({"height": 2})", "invalid argument `pixels.width`: " + range},
      {R"({"width": 0, "height": 2})", "invalid argument `pixels.width`: " + range},
      {R"({"width": 3, "height": 16385})", "invalid argument `pixels.height`: " + range},
      {R"({"width": 2.5, "height": 2})", "invalid argument `pixels.width`: " + range},
  };
  for (const auto& [pixels, error] : refused) {
    SCOPED_TRACE(pixels);
    EXPECT_EQ(call("plugin:fs|write_file",
                   {{"path", doc + "/c.png"}, {"transfer", true}, {"pixels", json::parse(pixels)}}),
              (json{{"err", error}}));
  }
  // These sizes are wrong in the call itself, so it must be refused before a token is made.
  EXPECT_EQ(transfers.pending(), 0u) << "a refused call left a token";

  // Writes bytes declared as 3 by 2 pixels, whatever their real number, and returns the answer to
  // the transfer, not the one to the call.
  auto send_pixels = [&](const std::string& path, const std::string& bytes) {
    json token = call("plugin:fs|write_file", {{"path", path},
                                               {"transfer", true},
                                               {"pixels", {{"width", 3}, {"height", 2}}}});
    EXPECT_TRUE(token["ok"].is_string()) << token;
    // Without an "ok" this gives an empty token instead of throwing, and the next line turns the
    // missing transfer into an ordinary error answer.
    auto transfer = transfers.take(token.value("ok", ""));
    if (!transfer) return json{{"err", "no transfer"}};
    auto written = std::make_shared<std::promise<json>>();
    transfer->receive(bytes, shell::Reply([written](bool ok, std::string text) {
                        written->set_value(ok ? json{{"ok", json::parse(text)}}
                                              : json{{"err", text}});
                      }));
    return answer_of(written->get_future());
  };
  // Three by two pixels, RGBA, one of them half transparent and one fully.
  const std::string pixels(
      "\xFF\x00\x00\xFF"
      "\x00\xFF\x00\xFF"
      "\x00\x00\xFF\xFF"
      "\x10\x20\x30\x80"
      "\xFF\xFF\xFF\xFF"
      "\x00\x00\x00\x00",
      24);
  EXPECT_EQ(send_pixels(doc + "/c.png", pixels), (json{{"ok", nullptr}}));
  std::ifstream in(doc + "/c.png", std::ios::binary);
  const std::string file(std::istreambuf_iterator<char>(in), {});
  // libpng's simplified reader wants the struct zeroed and its version set before the first call,
  // or that call fails.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // The output format is chosen after the header is read and before the buffer is sized:
  // PNG_IMAGE_SIZE depends on it and gives 3 * 2 * 4 = 24 bytes here.
  image.format = PNG_FORMAT_RGBA;
  std::string back(PNG_IMAGE_SIZE(image), '\0');
  // A row stride of 0 means rows packed without gaps, which matches the layout of `pixels`.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr)) << image.message;
  // The half transparent pixel must come back as 10 20 30 80, so its colour may not be multiplied
  // by its alpha on the way. Comparing to a bool keeps raw bytes out of the failure output.
  EXPECT_TRUE(back == pixels) << "the written PNG shows other pixels";

  // 20 bytes are five pixels of the declared six. The call could not show this, so a token is
  // given and the refusal comes when the bytes arrive.
  EXPECT_EQ(send_pixels(doc + "/short.png", pixels.substr(0, 20)),
            (json{{"err",
                   "invalid argument `pixels`: 20 bytes for 3 by 2 pixels, expected 24 (4 per "
                   "pixel)"}}));
  EXPECT_FALSE(std::filesystem::exists(doc + "/short.png"));
}

TEST_F(HostPlugins, AMessageBoxAnswersWhenItClosesNotBefore) {
  // `send` and not `call`: the answer comes only after the test closes the box, so `call` would
  // run into its ten-second limit.
  auto pending = send("plugin:dialog|message",
                      {{"message", "Delete?"}, {"title", "Cards"}, {"buttons", "YesNo"}});
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].message, "Delete?");
  EXPECT_EQ(dialogs_.messages[0].title, "Cards");
  // The call names no kind, so this is the default.
  EXPECT_EQ(dialogs_.messages[0].kind, "info");
  EXPECT_EQ(dialogs_.messages[0].buttons, "YesNo");
  // A wait of zero only looks at the state: the box is open, so there must be no answer yet.
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  dialogs_.open_messages[0]("Yes");
  EXPECT_EQ(answer_of(std::move(pending)), (json{{"ok", "Yes"}}));
}

TEST_F(HostPlugins, PicksOfTheOpenAndSaveDialogsJoinTheScope) {
  tree_.write("outside/export/a.png", "A");
  tree_.write("outside/export/b.png", "B");
  tree_.write("outside/photos/p.jpg", "P");
  tree_.write("outside/photos/sub/q.jpg", "Q");
  // One answer for each of the three dialogs below, in order: a list for the multiple choice, a
  // single path for the folder, and null for the cancelled save dialog.
  dialogs_.file_answers = {json::array({tree_.at("outside/export/a.png")}),
                           tree_.at("outside/photos"), nullptr};
  json filters = json::array({{{"name", "PNG"}, {"extensions", {"png"}}}});
  EXPECT_EQ(call("plugin:dialog|open", {{"multiple", true}, {"filters", filters}}),
            (json{{"ok", {tree_.at("outside/export/a.png")}}}));
  EXPECT_EQ(call("plugin:dialog|open", {{"directory", true}}),
            (json{{"ok", tree_.at("outside/photos")}}));
  // Cancelling is not an error; the page gets "ok" with null.
  EXPECT_EQ(call("plugin:dialog|save", {{"defaultPath", "card.png"}}), (json{{"ok", nullptr}}));
  ASSERT_EQ(dialogs_.files.size(), 3u);
  EXPECT_TRUE(dialogs_.files[0].multiple);
  EXPECT_EQ(dialogs_.files[0].filters[0].extensions, std::vector<std::string>{"png"});
  EXPECT_TRUE(dialogs_.files[1].directory);
  EXPECT_TRUE(dialogs_.files[2].save);
  EXPECT_EQ(dialogs_.files[2].default_path, "card.png");

  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", tree_.at("outside/export/a.png")}}),
            (json{{"ok", "A"}}));
  // Picking a file admits that file alone, not its neighbour in the same folder.
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", tree_.at("outside/export/b.png")}}),
            (json{{"err", "forbidden path: " + tree_.at("outside/export/b.png")}}));
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", tree_.at("outside/photos/p.jpg")}}),
            (json{{"ok", "P"}}));
  // Picking a folder without asking for more admits the files directly in it, but not those in its
  // subfolders.
  EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", tree_.at("outside/photos/sub/q.jpg")}}),
            (json{{"err", "forbidden path: " + tree_.at("outside/photos/sub/q.jpg")}}));
}

// One table drives the page's fake host and the real scope (ui/platform/scopeCases.json).
TEST_F(HostPlugins, AgreesWithThePageFakeOnTheSharedScopeCases) {
  std::ifstream in(PLIX_SCOPE_CASES);
  json table = json::parse(in);
  // What the table's variables stand for in this run. An unknown name makes `at` throw, so a
  // misspelt variable can't pass as a literal path.
  const std::map<std::string, std::string> values = {
      {"DOCUMENT", tree_.folders().document.string()},
      {"TEMP", tree_.folders().temp.string()},
      {"APPDATA", tree_.folders().app_data.string()},
      {"OUTSIDE", tree_.at("outside")}};
  // Replaces each ${NAME} and keeps the text between. For "${TEMP}/a" the match is at 0 with
  // length 7, so `last` becomes 7 and the closing "/a" is added after the loop.
  auto expand = [&](std::string text) {
    static const std::regex variable(R"(\$\{(\w+)\})");
    std::string out;
    std::sregex_iterator at(text.begin(), text.end(), variable), end;
    std::size_t last = 0;
    for (; at != end; ++at) {
      out += text.substr(last, at->position() - last) + values.at((*at)[1].str());
      last = at->position() + at->length();
    }
    return out + text.substr(last);
  };
  // The folders come first, since links may be placed in them or lead to them.
  for (const auto& folder : table["folders"]) {
    std::filesystem::create_directories(expand(folder.get<std::string>()));
  }
  for (const auto& [link, target] : table["links"].items()) {
    // The table maps a link to its target, while create_symlink takes the target first.
    std::filesystem::create_symlink(expand(target.get<std::string>()), expand(link));
  }
  // Picked as the user would pick them: files in the save dialog, folders in the open dialog.
  for (const auto& file : table["pickedFiles"]) {
    // Assigning replaces the list, so each dialog finds exactly the answer meant for it. The
    // call's own answer is not needed, only the path's entry into the scope.
    dialogs_.file_answers = {expand(file.get<std::string>())};
    call("plugin:dialog|save", json::object());
  }
  for (const auto& folder : table["pickedFolders"]) {
    dialogs_.file_answers = {expand(folder.get<std::string>())};
    call("plugin:dialog|open", {{"directory", true}});
  }
  // The fake resolves as the host does (".." after a link applies to where the link leads), so
  // any case on which the two sides answer differently is a fault on one of them.
  // At least the cases there are today: rows may be added, none lost.
  ASSERT_GE(table["cases"].size(), 31u);
  std::set<std::string> differences;
  for (const auto& c : table["cases"]) {
    std::string path = expand(c["path"].get<std::string>());
    std::string why = c["why"].get<std::string>();
    json answer = call("plugin:fs|exists", {{"path", path}});
    // `exists` answers true or false for a path it may look at, so either value means allowed; the
    // file need not be there.
    bool allowed = answer.contains("ok") && answer["ok"].is_boolean();
    // Collected, not asserted on the spot, so one run names every case on which the two sides
    // differ.
    if (allowed != c["allowed"].get<bool>()) differences.insert(why);
    if (!allowed) {
      // A refusal counts only with the scope's own text; a failure for another reason must not
      // pass as one.
      EXPECT_EQ(answer, (json{{"err", "forbidden path: " + path}})) << why;
    }
  }
  EXPECT_EQ(differences, std::set<std::string>{});

  // Removals, refused or not, take nothing outside the scope with them.
  for (const auto& r : table["removals"]) {
    const std::string keeps = expand(r["keeps"].get<std::string>());
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the removal starts.
    std::ofstream(keeps) << "kept";
    // Recursive, the form that reaches furthest. The answer is ignored because a removal may be
    // allowed or refused here; what counts is that the file to be kept survives it.
    call("plugin:fs|remove",
         {{"path", expand(r["path"].get<std::string>())}, {"options", {{"recursive", true}}}});
    EXPECT_TRUE(std::filesystem::exists(keeps)) << r["why"].get<std::string>();
  }
}

}  // namespace
}  // namespace plix::host
