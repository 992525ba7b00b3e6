#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "result.hpp"
#include "shell/reply.hpp"

namespace plix::shell {

// A plug-in call whose bytes travel beside it in one request to the application's own origin,
// instead of as base64 text through the call bridge: the body of a POST the host takes, or the
// answer to a GET the page reads. The call itself went through the bridge, the access check
// and the plug-in's own checks; what it may still do is fixed here: one operation on one path,
// with the bytes the request brings, or the bytes already made for it.
struct Transfer {
  std::string operation;  // e.g. "plugin:fs|write_file"
  std::string path;
  // Takes the bytes and answers the request through `done`, once, from any thread.
  std::function<void(std::string bytes, Reply done)> receive;
  // For a transfer the page reads rather than sends: the bytes its GET is answered with.
  std::optional<std::string> bytes = std::nullopt;
  // For a lasting address the page reads (a picture it shows by its address, as often as the
  // web view loads it): reads the bytes anew at each GET and hands them, or the failure's
  // text, to the callback given, once, from any thread. Such a token is never spent and never
  // expires; the table holds at most `TransferTable::kMostLasting` of them.
  std::function<void(std::function<void(Result<std::string>)>)> read_anew = nullptr;
  bool lasting() const { return static_cast<bool>(read_anew); }
};

// The transfers the host has promised and the page has not yet used. Each is reached by a
// one-time token of 128 random bits and is handed out once: a token used, expired or never
// issued finds nothing. A token expires `lifetime` after it was issued or after the last
// token was used, whichever is later: a page that sends hundreds of transfers at once on a
// loaded machine keeps its queue alive as long as it goes on using it, while the tokens of a
// page that stopped sending go. A lasting address (Transfer::read_anew) is not spent by its
// use and does not expire: the oldest is given up only once `kMostLasting` newer ones are held
// (a print folder of 50,000 two-sided cards). Thread-safe.
class TransferTable {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kDefaultLifetime{30};
  static constexpr std::size_t kMostLasting = 100000;

  explicit TransferTable(Clock::duration lifetime = kDefaultLifetime) : lifetime_(lifetime) {}

  // The token of a new transfer: 32 lower-case hexadecimal digits.
  std::string issue(Transfer transfer, Clock::time_point now = Clock::now());
  // The transfer of a live token, which is spent by this unless it is lasting; no value for
  // any other token.
  std::optional<Transfer> take(std::string_view token, Clock::time_point now = Clock::now());
  // Transfers promised and not yet taken or expired.
  std::size_t pending(Clock::time_point now = Clock::now());

 private:
  struct Entry {
    Transfer transfer;
    Clock::time_point issued;
  };
  void drop_expired(Clock::time_point now);

  Clock::duration lifetime_;
  std::mutex lock_;
  std::unordered_map<std::string, Entry> entries_;
  // Lasting addresses apart: the one-time transfers' expiry never walks them.
  std::unordered_map<std::string, Transfer> lasting_;
  std::deque<std::string> lasting_order_;  // oldest first
  Clock::time_point last_use_{};
};

}  // namespace plix::shell
