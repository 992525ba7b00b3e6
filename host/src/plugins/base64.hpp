#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plix::plugins {

// File bytes cross the bridge as standard base64 text (with "=" padding), never as a JSON
// array of numbers: thousands of card images of a few hundred kilobytes pass each job.
std::string base64_encode(std::span<const std::uint8_t> bytes);
std::string base64_encode(std::string_view bytes);
// No value when the text is not base64 (wrong length, a foreign character, misplaced "=").
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace plix::plugins
