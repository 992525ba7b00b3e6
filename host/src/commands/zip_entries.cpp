/*
 * Decides from a zip's central directory alone whether its entries stay inside the target folder,
 * without unpacking anything. It searches backwards for the end record, takes the entry count and
 * directory offset from it, then walks the entries. The first bad name, link or malformed record
 * ends the walk with false. An archive with a count of zero passes.
 */
#include "commands/zip_entries.hpp"

#include <string_view>

namespace plix::commands {
namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr unsigned kMadeOnUnix = 3;
constexpr std::uint32_t kFileTypeMask = 0170000;
constexpr std::uint32_t kSymbolicLink = 0120000;
constexpr std::uint32_t kReparsePoint = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT

// Reads little-endian, as zip stores its numbers. Neither reader checks bounds, so callers must
// first make sure the bytes exist.
std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return u16(b, at) | (u16(b, at + 2) << 16);
}

// Splits on both separators and compares whole segments, so "a/../b" and "a\..\b" fail while
// "a..b" passes.
bool name_stays_inside(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  // A colon makes a drive letter ("C:x") or an alternate data stream.
  if (name.find(':') != std::string_view::npos) return false;
  std::size_t begin = 0;
  // The bound includes name.size(), so a trailing slash yields one last empty segment: "dir/" ends
  // with begin at 4, where substr is still valid.
  while (begin <= name.size()) {
    std::size_t end = name.find_first_of("/\\", begin);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

}  // namespace

bool zip_entries_stay_inside(std::span<const std::uint8_t> archive) {
  if (archive.size() < kEndOfDirectorySize) return false;
  // The end record sits at the end, followed by a comment of at most 65,535 bytes.
  std::size_t end = archive.size() - kEndOfDirectorySize;
  // For 70,000 bytes the search runs from 69,978 down to 4,443; for shorter archives it stops at
  // 0.
  std::size_t lowest = end > 65535 ? end - 65535 : 0;
  while (u32(archive, end) != kEndOfDirectory) {
    if (end == lowest) return false;
    --end;
  }
  std::uint32_t count = u16(archive, end + 10);
  std::uint32_t offset = u32(archive, end + 16);
  // Archives too large for the classic table are no update archives of ours.
  if (count == 0xFFFF || offset == 0xFFFFFFFF) return false;
  std::size_t at = offset;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The size test must come first, since it guards the signature read and the fixed-field reads
    // below.
    if (at + kDirectoryEntrySize > archive.size() || u32(archive, at) != kDirectoryEntry) return false;
    unsigned made_on = u16(archive, at + 4) >> 8;
    std::size_t name_length = u16(archive, at + 28);
    std::size_t extra_length = u16(archive, at + 30);
    std::size_t comment_length = u16(archive, at + 32);
    std::uint32_t attributes = u32(archive, at + 38);
    if (at + kDirectoryEntrySize + name_length > archive.size()) return false;
    std::string_view name(reinterpret_cast<const char*>(archive.data() + at + kDirectoryEntrySize),
                          name_length);
    if (!name_stays_inside(name)) return false;
    // Unix entries keep their mode in the upper 16 bits: 0120777 masks to 0120000, a symbolic
    // link.
    if (made_on == kMadeOnUnix && ((attributes >> 16) & kFileTypeMask) == kSymbolicLink) return false;
    if (attributes & kReparsePoint) return false;
    // Variable-length fields follow the 46-byte header, so lengths of 5, 0 and 0 advance by 51.
    at += kDirectoryEntrySize + name_length + extra_length + comment_length;
  }
  return true;
}

}  // namespace plix::commands
