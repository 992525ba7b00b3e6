#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge.hpp"

namespace plix::shell {

// A page call that comes as one JSON text, as a web view without replies (WebView2) delivers
// it: {id, call, bulk?, token}, the same message the bridge script sends everywhere plus the
// number its answer carries back.
struct PostedCall {
  nlohmann::json id;  // null when the message names none: such a message cannot be answered
  std::string text;
  std::vector<BulkText> bulk;
};

// The refusal of the message, or no value with `call` filled in. `call.id` is set whenever the
// message carries one, so that even a refusal reaches the call that is waiting for it. Said in
// the words the bridge uses for the same faults in every backend.
std::optional<std::string> read_posted_call(std::string_view json_text, std::string_view token,
                                            PostedCall& call);

// The answer to a posted call as the JSON text the page's channel reads: {id, ok: value} or
// {id, err: text}. An `ok` text that is not JSON becomes the error every backend gives for it.
std::string posted_answer(const nlohmann::json& id, bool ok, const std::string& text);

}  // namespace plix::shell
