#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "result.hpp"

namespace plix::shell {

// The largest answer the page is handed, like the largest call: a larger one would hold the
// page for a long time while the engine takes it in.
inline constexpr std::size_t kMaxAnswerBytes = 64u * 1024u * 1024u;

// The refusal of an answer of `bytes` bytes, in place of the answer itself.
inline std::string answer_size_refusal(std::size_t bytes) {
  return "answer refused: answer of " + std::to_string(bytes) + " bytes exceeds the limit of " +
         std::to_string(kMaxAnswerBytes) + " bytes";
}

// The answer channel of one page call. It answers exactly once: later answers are dropped.
// Copies share the channel, and any thread may answer: the sink the window backend supplies
// carries the answer over to the thread of the web view.
class Reply {
 public:
  // ok: `text` is the JSON text of the value; otherwise `text` is the error string.
  using Sink = std::function<void(bool ok, std::string text)>;

  explicit Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(const nlohmann::json& value) const { send(true, json_text(value)); }
  void reject(std::string error) const { send(false, std::move(error)); }
  // Answers with a command's or plug-in's result: its value, or its error string.
  void settle(const Result<nlohmann::json>& answer) const {
    if (answer) {
      resolve(answer.value());
    } else {
      reject(answer.error());
    }
  }
  bool answered() const { return state_->answered.load(); }

 private:
  struct State;

 public:
  // A handle that can still answer the call while anyone else holds it, and otherwise does
  // nothing: for answering calls that the page can no longer wait for.
  class Pending {
   public:
    explicit Pending(std::weak_ptr<State> state) : state_(std::move(state)) {}
    bool open() const {
      auto state = state_.lock();
      return state && !state->answered.load();
    }
    void reject(std::string error) const {
      if (auto state = state_.lock()) Reply(std::move(state)).reject(std::move(error));
    }

   private:
    std::weak_ptr<State> state_;
  };
  Pending pending() const { return Pending(state_); }

 private:
  explicit Reply(std::shared_ptr<State> state) : state_(std::move(state)) {}
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    // A call whose every holder went away unanswered (a task that failed by throwing) is
    // rejected rather than left pending in the page for ever.
    ~State() {
      if (!answered.exchange(true)) sink(false, "the call ended without an answer");
    }
    Sink sink;
    std::atomic<bool> answered{false};
  };
  // A file's bytes come back as one long base64 text, which needs no escaping: it is written
  // as it is, without the per-character pass of the general writer.
  static std::string json_text(const nlohmann::json& value) {
    if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      if (std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
          })) {
        return '"' + text + '"';
      }
    }
    return value.dump();
  }
  void send(bool ok, std::string text) const {
    if (state_->answered.exchange(true)) return;
    if (text.size() > kMaxAnswerBytes) {
      // An error text quoting a huge value is cut rather than lost.
      text = ok ? answer_size_refusal(text.size()) : text.substr(0, 4096);
      ok = false;
    }
    state_->sink(ok, std::move(text));
  }
  std::shared_ptr<State> state_;
};

}  // namespace plix::shell
