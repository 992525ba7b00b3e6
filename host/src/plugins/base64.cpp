/*
 * Turns bytes into padded base64 text and back, three bytes to four characters through one 24-bit
 * value. Both encoders share one loop over unsigned bytes, and the decoder looks characters up in
 * a table built at compile time from the same alphabet. Decoding sizes its result from the length
 * and the padding before it reads a group, and gives up at the first group that holds a foreign
 * character.
 */
#include "plugins/base64.hpp"

#include <array>

namespace plix::plugins {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Alphabet characters map to 0..63 and the other bytes, "=" among them, to kInvalid, whose top bit
// no valid value has.
constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  return table;
}
constexpr auto kDecode = make_decode_table();

std::string encode(const unsigned char* in, size_t size) {
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  std::string out((size + 2) / 3 * 4, '\0');
  char* o = out.data();
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = kAlphabet[(v >> 6) & 63];
    o[3] = kAlphabet[v & 63];
    o += 4;
  }
  if (const size_t left = size - i; left > 0) {
    const std::uint32_t v = (in[i] << 16) | (left == 2 ? in[i + 1] << 8 : 0);
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    o[3] = '=';
  }
  return out;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  return encode(bytes.data(), bytes.size());
}

std::string base64_encode(std::string_view bytes) {
  return encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::optional<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  // A non-empty text has at least four characters here, so the one before last exists.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out(text.size() / 4 * 3 - padding, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  char* o = out.data();
  const size_t full = padding == 0 ? text.size() : text.size() - 4;
  for (size_t i = 0; i < full; i += 4) {
    const std::uint8_t a = kDecode[in[i]], b = kDecode[in[i + 1]], c = kDecode[in[i + 2]],
                       d = kDecode[in[i + 3]];
    // One test covers four lookups; it also refuses "=" before the last group.
    if ((a | b | c | d) & 0x80) return std::nullopt;
    const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    o[0] = static_cast<char>(v >> 16);
    o[1] = static_cast<char>((v >> 8) & 0xFF);
    o[2] = static_cast<char>(v & 0xFF);
    o += 3;
  }
  if (padding > 0) {
    const size_t i = full;
    const std::uint8_t a = kDecode[in[i]], b = kDecode[in[i + 1]];
    const std::uint8_t c = padding == 1 ? kDecode[in[i + 2]] : 0;
    if ((a | b | c) & 0x80) return std::nullopt;
    const std::uint32_t v = (a << 18) | (b << 12) | (c << 6);
    o[0] = static_cast<char>(v >> 16);
    if (padding == 1) o[1] = static_cast<char>((v >> 8) & 0xFF);
  }
  return out;
}

}  // namespace plix::plugins
