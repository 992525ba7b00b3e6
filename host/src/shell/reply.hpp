#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace plix::shell {

// The answer channel of one page call. It answers exactly once: later answers are dropped.
// Copies share the channel, and any thread may answer: the sink the window backend supplies
// carries the answer over to the thread of the web view.
class Reply {
 public:
  // ok: `text` is the JSON text of the value; otherwise `text` is the error string.
  using Sink = std::function<void(bool ok, std::string text)>;

  explicit Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(const nlohmann::json& value) const { send(true, value.dump()); }
  void reject(std::string error) const { send(false, std::move(error)); }
  bool answered() const { return state_->answered.load(); }

 private:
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
  void send(bool ok, std::string text) const {
    if (state_->answered.exchange(true)) return;
    state_->sink(ok, std::move(text));
  }
  std::shared_ptr<State> state_;
};

}  // namespace plix::shell
