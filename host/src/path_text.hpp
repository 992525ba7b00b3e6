#pragma once

// File names on Linux are bytes, and not every name is UTF-8; the page holds text, and the
// bridge speaks JSON, which must be UTF-8. A path or name goes to the page as text that comes
// back as the same bytes: each byte of it that is not part of UTF-8 travels as one code point
// of U+10FF80 to U+10FFFF (a private-use range no file name holds in practice), byte 0x80 as
// U+10FF80 and so on; a name that itself holds one of those code points has its four bytes
// carried so too. Every path the page hands back is turned into bytes the same way, where the
// scope reads it.

#include <string>
#include <string_view>

namespace plix {
namespace path_text_detail {

inline unsigned char byte_at(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// The length of the well-formed UTF-8 sequence at `i`, or 0.
inline std::size_t sequence_at(std::string_view s, std::size_t i) {
  const unsigned char c = byte_at(s, i);
  if (c < 0x80) return 1;
  const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte_at(s, i + k) & 0xC0) != 0x80) return 0;
  }
  const unsigned char second = byte_at(s, i + 1);
  if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
      (c == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

// U+10FF80 + (byte - 0x80) as UTF-8: F4 8F BE/BF xx.
inline void append_carried(std::string& out, unsigned char byte) {
  const unsigned code = 0x10FF00u + byte;
  out.push_back(static_cast<char>(0xF0 | (code >> 18)));
  out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

// Whether the four bytes at `i` are one of the carrying code points.
inline bool carried_at(std::string_view s, std::size_t i) {
  return i + 4 <= s.size() && byte_at(s, i) == 0xF4 && byte_at(s, i + 1) == 0x8F &&
         (byte_at(s, i + 2) == 0xBE || byte_at(s, i + 2) == 0xBF) && (byte_at(s, i + 3) & 0xC0) == 0x80;
}

}  // namespace path_text_detail

// A path's or name's bytes as text for the page (valid UTF-8).
inline std::string path_to_text(std::string_view bytes) {
  using namespace path_text_detail;
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = sequence_at(bytes, i);
    if (length > 0 && !carried_at(bytes, i)) {
      out.append(bytes.substr(i, length));
      i += length;
    } else if (length == 4) {  // a carrying code point in the name itself
      for (std::size_t k = 0; k < 4; ++k) append_carried(out, byte_at(bytes, i + k));
      i += 4;
    } else {
      append_carried(out, byte_at(bytes, i));
      ++i;
    }
  }
  return out;
}

// The bytes of a path the page hands back.
inline std::string path_from_text(std::string_view text) {
  using namespace path_text_detail;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (carried_at(text, i)) {
      const unsigned code = ((byte_at(text, i + 2) & 0x3Fu) << 6) | (byte_at(text, i + 3) & 0x3Fu);
      out.push_back(static_cast<char>(0x80 + (code - 0xF80)));
      i += 4;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace plix
