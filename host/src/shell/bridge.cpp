/*
 * Turns one message from the page into one plug-in or command call and sends its answer through
 * the reply. The sender, the byte count and the nesting depth are checked before the JSON is
 * parsed, so a message refused there reaches no handler. Names with the plug-in prefix go through
 * the access check to the plug-in; other names go to the command handler. Exceptions derived from
 * std::exception become rejections on both ways.
 */
#include "shell/bridge.hpp"

#include <exception>
#include <utility>

namespace plix::shell {

namespace {
constexpr std::string_view kPluginPrefix = "plugin:";
}

Bridge::Bridge(std::string app_origin, const PluginRegistry& plugins, AccessCheck access,
               CommandHandler commands, std::shared_ptr<const PathScope> scope)
    : app_origin_(std::move(app_origin)),
      plugins_(plugins),
      access_(std::move(access)),
      commands_(std::move(commands)),
      scope_(std::move(scope)) {}

std::optional<std::string> size_refusal(std::size_t bytes) {
  if (bytes <= kMaxMessageBytes) return std::nullopt;
  return "call refused: message of " + std::to_string(bytes) + " bytes exceeds the limit of " +
         std::to_string(kMaxMessageBytes) + " bytes";
}

// Counts open brackets: with limit 2, the third bracket of "[[[" makes the depth 3 and the scan
// stops there. It does not check that brackets match; the parser does that later.
bool nested_deeper_than(std::string_view json_text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < json_text.size(); ++i) {
    char c = json_text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so that \" inside a string does not end it.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

void Bridge::handle(BridgeMessage message, const Reply& reply) const {
  if (message.window_label != kMainWindowLabel || message.origin != app_origin_) {
    reply.reject(
        "call refused: only the application's own page in the window main may call "
        "the host");
    return;
  }
  std::size_t bytes = message.text.size();
  for (const auto& field : message.bulk) bytes += field.text.size();
  if (auto refusal = size_refusal(bytes)) {
    reply.reject(std::move(*refusal));
    return;
  }
  if (nested_deeper_than(message.text, kMaxMessageNesting)) {
    reply.reject("call refused: malformed bridge message");
    return;
  }
  // With exceptions off, bad JSON yields a discarded value instead of a throw.
  auto parsed = nlohmann::json::parse(message.text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("cmd") ||
      !parsed["cmd"].is_string()) {
    reply.reject("call refused: malformed bridge message");
    return;
  }
  std::string cmd = parsed["cmd"].get<std::string>();
  // Missing args become null, which is no object, so a call with bulk fields and no args is
  // refused below.
  nlohmann::json args = parsed.contains("args") ? std::move(parsed["args"]) : nlohmann::json();
  if (!message.bulk.empty()) {
    if (!args.is_object()) {
      reply.reject("call refused: malformed bridge message");
      return;
    }
    // Fields already added count too, so a name repeated in the bulk list is refused on its second
    // turn.
    for (auto& field : message.bulk) {
      // A field is sent one way only: beside the text or inside it.
      if (args.contains(field.name)) {
        reply.reject("call refused: malformed bridge message");
        return;
      }
      args[field.name] = std::move(field.text);
    }
  }

  if (cmd.starts_with(kPluginPrefix)) {
    call_plugin(message, cmd, args, reply);
    return;
  }
  HostCommandCall call{cmd, std::move(args), reply, std::string(message.window_label), scope_};
  bool known = false;
  try {
    known = commands_ && commands_(call);
  } catch (const std::exception& error) {
    reply.reject(cmd + ": " + error.what());
    return;
  }
  if (!known) reply.reject("Command " + cmd + " not found");
}

void Bridge::call_plugin(const BridgeMessage& message, const std::string& cmd,
                         const nlohmann::json& args, const Reply& reply) const {
  // For "plugin:fs|read" rest is "fs|read", the bar sits at 2, the plug-in is "fs" and op is
  // "read". Without a bar no plug-in is looked up.
  std::string_view rest = std::string_view(cmd).substr(kPluginPrefix.size());
  auto bar = rest.find('|');
  Plugin* plugin = bar == std::string_view::npos ? nullptr : plugins_.find(rest.substr(0, bar));
  if (!plugin) {
    reply.reject("Command " + cmd + " not found");
    return;
  }
  std::string_view op = rest.substr(bar + 1);
  PluginCall info{message.window_label, message.origin, plugin->name(), op, args};
  auto refusal = access_ ? access_(info) : refuse_all_plugin_calls(info);
  if (refusal) {
    reply.reject(std::move(*refusal));
    return;
  }
  CallContext ctx(message.window_label, message.origin, reply);
  try {
    auto result = plugin->call(op, args, ctx);
    // A deferred call is answered later by whoever holds the reply, so the value returned here is
    // dropped.
    if (ctx.deferred()) return;
    if (result) {
      reply.resolve(result.value());
    } else {
      reply.reject(result.error());
    }
  } catch (const std::exception& error) {
    if (!ctx.deferred()) reply.reject(std::string(op) + ": " + error.what());
  }
}

std::string origin_of(std::string_view uri) {
  auto scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  auto authority_end = uri.find_first_of("/?#", scheme_end + 3);
  auto origin = uri.substr(0, authority_end);
  if (origin.size() == scheme_end + 3) return {};
  return std::string(origin);
}

}  // namespace plix::shell
