/*
 * Turns one JSON text from the page into a PostedCall, and a call's outcome back into the JSON
 * text of its answer. Reading starts with size and depth checks on the raw text, then parses and
 * checks the total size, the token and the field types; the first check to fail supplies the
 * refusal. The id is stored ahead of the checks that follow the parse, so that a refusal can carry
 * it back through posted_answer.
 */
#include "shell/posted_call.hpp"

namespace plix::shell {
namespace {

constexpr const char* kNotTheAppsPage =
    "call refused: only the application's own page in the window main may call the host";
constexpr const char* kMalformed = "call refused: malformed bridge message";
// JSON escapes make a text at most six times as long: a message longer than that cannot hold
// a call within the limit, and is refused unread.
constexpr std::size_t kMaxPostedBytes = 6 * kMaxMessageBytes + 4096;

}  // namespace

std::optional<std::string> read_posted_call(std::string_view json_text, std::string_view token,
                                            PostedCall& call) {
  if (json_text.size() > kMaxPostedBytes) return size_refusal(json_text.size());
  if (nested_deeper_than(json_text, 4)) return kMalformed;
  // With exceptions turned off, text that is not JSON yields a discarded value, which the next
  // line tests.
  auto message = nlohmann::json::parse(json_text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return kNotTheAppsPage;
  if (auto id = message.find("id"); id != message.end() && id->is_number_integer()) call.id = *id;
  auto sent_token = message.find("token");
  auto text = message.find("call");
  auto fields = message.find("bulk");
  // Only the string contents count, not names or other fields: a call of "{}" with one bulk text
  // "QUJD" counts 2 + 4 = 6 bytes.
  std::size_t count = text != message.end() && text->is_string()
                          ? text->get_ref<const std::string&>().size()
                          : 0;
  if (fields != message.end() && fields->is_object()) {
    for (const auto& [name, value] : fields->items()) {
      if (value.is_string()) count += value.get_ref<const std::string&>().size();
    }
  }
  if (auto oversize = size_refusal(count)) return oversize;
  if (sent_token == message.end() || !sent_token->is_string() ||
      sent_token->get_ref<const std::string&>() != token) {
    return kNotTheAppsPage;
  }
  if (text == message.end() || !text->is_string()) return kMalformed;
  if (fields != message.end()) {
    if (!fields->is_object()) return kMalformed;
    // A refusal midway leaves the entries before it in call.bulk, so only call.id is meaningful
    // after a refusal.
    for (auto& [name, value] : fields->items()) {
      if (!value.is_string()) return kMalformed;
      call.bulk.push_back({name, std::move(value.get_ref<std::string&>())});
    }
  }
  call.text = std::move(text->get_ref<std::string&>());
  return std::nullopt;
}

std::string posted_answer(const nlohmann::json& id, bool ok, const std::string& text) {
  // The text is checked without building a value from it and then spliced in unchanged, so a long
  // answer is not written out a second time.
  if (ok && nlohmann::json::accept(text)) return "{\"id\":" + id.dump() + ",\"ok\":" + text + "}";
  std::string error = ok ? std::string("the host's answer is not JSON") : text;
  // Error texts may quote a path that is not UTF-8; such bytes are shown as U+FFFD.
  nlohmann::ordered_json answer = {{"id", id}, {"err", error}};
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace plix::shell
