#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"
#include "shell/reply.hpp"

namespace plix::shell {

// What a plug-in learns about the call it answers.
class CallContext {
 public:
  CallContext(std::string_view window_label, std::string_view origin, Reply reply)
      : window_label_(window_label), origin_(origin), reply_(std::move(reply)) {}

  std::string_view window_label() const { return window_label_; }
  std::string_view origin() const { return origin_; }
  // Takes the answer over: the plug-in answers later, from any thread (for instance from a
  // task of `spawn_task` or a dialog's callback), and the value `call` returns is ignored.
  Reply defer() {
    deferred_ = true;
    return reply_;
  }
  bool deferred() const { return deferred_; }

 private:
  std::string_view window_label_;
  std::string_view origin_;
  Reply reply_;
  bool deferred_ = false;
};

// A platform plug-in: the page reaches its operations as "plugin:<name>|<op>".
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Script run in the page before any page script (e.g. link-click handling); empty for none.
  virtual std::string init_script() const { return {}; }
  // Runs on the thread of the web view, after the access check has let the call through.
  virtual Result<nlohmann::json> call(std::string_view op, const nlohmann::json& args,
                                      CallContext& ctx) = 0;
};

// One plug-in call as the access check sees it, before any plug-in code runs.
struct PluginCall {
  std::string_view window_label;
  std::string_view origin;
  std::string_view plugin;
  std::string_view op;
  const nlohmann::json& args;
};

// The refusal text, or no value when the call may go ahead.
using AccessCheck = std::function<std::optional<std::string>(const PluginCall&)>;

// Refuses every plug-in call; used until the access grants are installed.
std::optional<std::string> refuse_all_plugin_calls(const PluginCall& call);

}  // namespace plix::shell
