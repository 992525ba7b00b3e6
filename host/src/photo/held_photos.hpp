#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plix::photo {

// The dropped photos the host holds between reading their small picture (for the page's face
// finder) and cropping them: each by a one-time handle of 128 random bits, for `lifetime` at
// most, at most `capacity` at once, so a page that never comes back for its photos cannot pile
// them up. Thread-safe.
class HeldPhotos {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kDefaultLifetime{120};
  static constexpr std::size_t kDefaultCapacity = 64;

  explicit HeldPhotos(Clock::duration lifetime = kDefaultLifetime,
                      std::size_t capacity = kDefaultCapacity)
      : lifetime_(lifetime), capacity_(capacity) {}

  // The handle of the photo (with its small picture, handed out once by `take_small`), or no
  // value when as many are held as may be.
  std::optional<std::string> hold(std::string bytes, std::string small = {},
                                  Clock::time_point now = Clock::now()) {
    std::lock_guard guard(lock_);
    drop_expired(now);
    if (held_.size() >= capacity_) return std::nullopt;
    std::string handle;
    do {
      handle = random_handle();
    } while (held_.contains(handle));
    held_.emplace(handle, Entry{std::move(bytes), std::move(small), now + lifetime_});
    return handle;
  }
  // The small picture of a live handle, which keeps its photo held; no value for a handle not
  // held or a small picture already taken.
  std::optional<std::string> take_small(std::string_view handle, Clock::time_point now = Clock::now()) {
    std::lock_guard guard(lock_);
    drop_expired(now);
    auto found = held_.find(std::string(handle));
    if (found == held_.end() || found->second.small_taken) return std::nullopt;
    found->second.small_taken = true;
    return std::move(found->second.small);
  }

  // The photo of a live handle, which is given up by this.
  std::optional<std::string> take(std::string_view handle, Clock::time_point now = Clock::now()) {
    std::lock_guard guard(lock_);
    drop_expired(now);
    auto found = held_.find(std::string(handle));
    if (found == held_.end()) return std::nullopt;
    std::string bytes = std::move(found->second.bytes);
    held_.erase(found);
    return bytes;
  }

  std::size_t size(Clock::time_point now = Clock::now()) {
    std::lock_guard guard(lock_);
    drop_expired(now);
    return held_.size();
  }

 private:
  struct Entry {
    std::string bytes;
    std::string small;
    Clock::time_point expires;
    bool small_taken = false;
  };

  static std::string random_handle() {
    static thread_local std::random_device source;
    constexpr char kDigits[] = "0123456789abcdef";
    std::string handle;
    for (int word = 0; word < 4; ++word) {
      unsigned bits = source();
      for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) handle.push_back(kDigits[bits & 15]);
    }
    return handle;
  }

  void drop_expired(Clock::time_point now) {
    std::erase_if(held_, [now](const auto& entry) { return entry.second.expires <= now; });
  }

  Clock::duration lifetime_;
  std::size_t capacity_;
  std::mutex lock_;
  std::unordered_map<std::string, Entry> held_;
};

}  // namespace plix::photo
