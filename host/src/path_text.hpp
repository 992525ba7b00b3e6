#pragma once

// File names on Linux are bytes, and not every name is UTF-8; the page holds text, and the
// bridge speaks JSON, which must be UTF-8. A path or name goes to the page as text that comes
// back as the same bytes: each byte of it that is not part of UTF-8 travels as one code point
// of U+10FF80 to U+10FFFF (a private-use range no file name holds in practice), byte 0x80 as
// U+10FF80 and so on; a name that itself holds one of those code points has its four bytes
// carried so too. Every path the page hands back is turned into bytes the same way, where the
// scope reads it.
//
// File names on Windows are UTF-16, and not every name is well-formed UTF-16: a lone surrogate
// is a valid name there. The host holds a Windows path as WTF-8 of its UTF-16: UTF-8 for every
// well-formed name, and a lone surrogate as the three bytes UTF-8 would give it were it a
// character. Those bytes are not UTF-8, so they travel to the page and back as any such byte
// does on Linux. native_path and path_string are the way between the host's string of a path
// and std::filesystem::path: on Windows the path's own narrow conversions do not take or give
// UTF-8, and would turn "Jürgen" into another name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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

#ifdef _WIN32
// The UTF-16 of a WTF-8 string; false where it is not WTF-8 (a byte outside any sequence, an
// overlong form, a surrogate pair written as two surrogates).
inline bool utf16_of(std::string_view s, std::wstring& out) {
  out.clear();
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = byte_at(s, i);
    std::size_t length = sequence_at(s, i);
    if (length == 0 && c == 0xED && i + 3 <= s.size() && byte_at(s, i + 1) >= 0xA0 && byte_at(s, i + 1) <= 0xBF &&
        (byte_at(s, i + 2) & 0xC0) == 0x80) {
      length = 3;  // a lone surrogate
    }
    if (length == 0) return false;
    unsigned code = length == 1 ? c : c & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (byte_at(s, i + k) & 0x3Fu);
    if (code >= 0xDC00 && code <= 0xDFFF && !out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF) {
      return false;  // a pair is one four-byte sequence
    }
    if (code >= 0x10000) {
      out.push_back(static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(code));
    }
    i += length;
  }
  return true;
}

// The WTF-8 of UTF-16: every string of it has one.
inline std::string wtf8_of(std::wstring_view w) {
  std::string out;
  out.reserve(w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    unsigned code = static_cast<unsigned>(w[i]) & 0xFFFFu;
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < w.size()) {
      const unsigned low = static_cast<unsigned>(w[i + 1]) & 0xFFFFu;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}
#endif

}  // namespace path_text_detail

#ifdef _WIN32
// The UTF-16 of the host's string of a Windows path or name, for the system's W calls; no value
// where it names none (is_native_path).
inline std::optional<std::wstring> wide_path(std::string_view path) {
  std::wstring wide;
  if (!path_text_detail::utf16_of(path, wide)) return std::nullopt;
  return wide;
}

// The host's string of a path or name the system gives in UTF-16.
inline std::string narrow_path(std::wstring_view path) { return path_text_detail::wtf8_of(path); }
#endif

// Whether the host's string names a path of this system: always on Linux; on Windows where it
// is WTF-8 (a path the page gives may carry bytes no Windows name has).
inline bool is_native_path(std::string_view path) {
#ifdef _WIN32
  std::wstring wide;
  return path_text_detail::utf16_of(path, wide);
#else
  (void)path;
  return true;
#endif
}

// The system's path of the host's string of it. On Windows a string that names no Windows
// path (is_native_path) is refused with std::filesystem::filesystem_error.
inline std::filesystem::path native_path(std::string_view path) {
#ifdef _WIN32
  std::wstring wide;
  if (!path_text_detail::utf16_of(path, wide)) {
    throw std::filesystem::filesystem_error("not a Windows file name",
                                            std::make_error_code(std::errc::illegal_byte_sequence));
  }
  return std::filesystem::path(std::move(wide));
#else
  return std::filesystem::path(std::string(path));
#endif
}

// The host's string of a system path.
inline std::string path_string(const std::filesystem::path& path) {
#ifdef _WIN32
  return path_text_detail::wtf8_of(path.native());
#else
  return path.string();
#endif
}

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
