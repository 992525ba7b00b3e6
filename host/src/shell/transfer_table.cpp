/*
 * Issues random tokens for transfers and gives a transfer back when its token is presented.
 * One-time transfers and lasting addresses live in separate maps under one mutex, and each public
 * call first drops the one-time transfers that have expired. Taking a one-time transfer moves the
 * shared last use forward, which extends the life of the others. drop_expired takes no lock of its
 * own, so its caller must hold it.
 */
#include "shell/transfer_table.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <utility>

namespace plix::shell {
namespace {

// 128 bits from the system's random source (the kernel's on Linux): a token cannot be guessed
// from the ones issued before it.
std::string random_token() {
  static thread_local std::random_device source;
  constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  token.reserve(32);
  for (int word = 0; word < 4; ++word) {
    std::uint32_t bits = source();
    // The lowest four bits come first: a word of 0x1f gives "f1000000". Four words of eight digits
    // make 32.
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) token.push_back(kDigits[bits & 15]);
  }
  return token;
}

}  // namespace

std::string TransferTable::issue(Transfer transfer, Clock::time_point now) {
  std::lock_guard guard(lock_);
  drop_expired(now);
  std::string token;
  do {
    token = random_token();
  } while (entries_.contains(token) || lasting_.contains(token));
  if (transfer.lasting()) {
    if (lasting_order_.size() >= kMostLasting) {
      lasting_.erase(lasting_order_.front());
      lasting_order_.pop_front();
    }
    lasting_order_.push_back(token);
    lasting_.emplace(token, std::move(transfer));
  } else {
    entries_.emplace(token, Entry{std::move(transfer), now});
  }
  return token;
}

std::optional<Transfer> TransferTable::take(std::string_view token, Clock::time_point now) {
  std::lock_guard guard(lock_);
  drop_expired(now);
  const std::string key(token);
  // A copy goes out and the entry stays. This path leaves last_use_ alone, so loading pictures
  // does not keep one-time tokens alive.
  if (auto kept = lasting_.find(key); kept != lasting_.end()) return kept->second;
  auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  Transfer transfer = std::move(found->second.transfer);
  entries_.erase(found);
  last_use_ = std::max(last_use_, now);
  return transfer;
}

std::size_t TransferTable::pending(Clock::time_point now) {
  std::lock_guard guard(lock_);
  drop_expired(now);
  return entries_.size();
}

void TransferTable::drop_expired(Clock::time_point now) {
  const Clock::time_point used = last_use_;
  std::erase_if(entries_, [&](const auto& entry) {
    return std::max(entry.second.issued, used) + lifetime_ <= now;
  });
}

}  // namespace plix::shell
