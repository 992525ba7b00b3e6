#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "path_scope.hpp"
#include "shell/command_call.hpp"
#include "shell/plugin.hpp"
#include "shell/plugin_registry.hpp"
#include "shell/reply.hpp"

namespace plix::shell {

// One call message is JSON text {"cmd": name, "args": {...}}, with its long text arguments
// beside it; larger ones are refused unread.
inline constexpr std::size_t kMaxMessageBytes = 64u * 1024u * 1024u;
// Arrays and objects may nest this deep in a call; deeper messages are refused before they are
// parsed, so that nothing that copies or frees a value recurses over a depth the caller chose.
inline constexpr int kMaxMessageNesting = 64;
// The only window whose page may call the host.
inline constexpr std::string_view kMainWindowLabel = "main";

// A long text argument (a file's bytes as base64) sent beside the JSON text, so the host takes
// it over as it is instead of parsing it character by character: it becomes `args[name]`.
struct BulkText {
  std::string name;
  std::string text;
};

struct BridgeMessage {
  std::string_view text;
  std::string_view window_label;
  std::string_view origin;  // of the page that sent the call, e.g. "plix://localhost"
  std::vector<BulkText> bulk = {};
};

// The refusal of a message of `bytes` bytes, or no value when it is within the limit.
std::optional<std::string> size_refusal(std::size_t bytes);

// Whether the JSON text opens more than `limit` arrays and objects inside one another (brackets
// inside strings do not count). One pass, no recursion.
bool nested_deeper_than(std::string_view json_text, int limit);

// Carries each page call to its plug-in ("plugin:<name>|<op>", after the access check) or to
// the command handler (every other name), and answers refusals itself. Portable: the window
// backend delivers the messages and supplies the reply channels.
class Bridge {
 public:
  Bridge(std::string app_origin, const PluginRegistry& plugins, AccessCheck access,
         CommandHandler commands, std::shared_ptr<const PathScope> scope);

  void handle(BridgeMessage message, const Reply& reply) const;
  const std::string& app_origin() const { return app_origin_; }

 private:
  void call_plugin(const BridgeMessage& message, const std::string& cmd, const nlohmann::json& args,
                   const Reply& reply) const;

  std::string app_origin_;
  const PluginRegistry& plugins_;
  AccessCheck access_;
  CommandHandler commands_;
  std::shared_ptr<const PathScope> scope_;
};

// "plix://localhost/index.html" → "plix://localhost"; empty when the address has no origin.
std::string origin_of(std::string_view uri);

// A scope that lets no path through; in force until the page's granted scope is installed.
class RefuseAllScope final : public PathScope {
 public:
  std::optional<std::string> check(std::string_view path) const override {
    return "forbidden path: " + std::string(path);
  }
};

}  // namespace plix::shell
