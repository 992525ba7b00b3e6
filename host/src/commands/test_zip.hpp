#pragma once

// Builds small zip archives for the tests: stored entries, made on Unix with the given
// file modes (or on Windows with the given attributes), so a test can make exactly the
// archive that shows a behaviour.
#include <cstdint>
#include <string>
#include <vector>

namespace plix::test {

struct ZipEntry {
  std::string name;
  std::string data;
  std::uint32_t unix_mode = 0100644;
  // The system the entry says it was made on (3 Unix, 0 MS-DOS, 10 Windows NTFS) and, for
  // one not made on Unix, its external attributes as they stand (DOS attribute bits).
  std::uint32_t made_on = 3;
  std::uint32_t dos_attributes = 0;
};

inline std::uint32_t crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

inline std::string make_zip(const std::vector<ZipEntry>& entries) {
  auto put16 = [](std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto put32 = [&](std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  };
  std::string body, directory;
  for (const auto& entry : entries) {
    auto offset = static_cast<std::uint32_t>(body.size());
    auto crc = crc32(entry.data);
    auto size = static_cast<std::uint32_t>(entry.data.size());
    auto name_length = static_cast<std::uint32_t>(entry.name.size());
    put32(body, 0x04034b50);
    for (std::uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) put16(body, v);
    put32(body, crc);
    put32(body, size);
    put32(body, size);
    put16(body, name_length);
    put16(body, 0);
    body += entry.name + entry.data;

    put32(directory, 0x02014b50);
    for (std::uint32_t v : {(entry.made_on << 8) | 20u, 20u, 0u, 0u, 0u, 0x21u})
      put16(directory, v);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    for (std::uint32_t v : {name_length, 0u, 0u, 0u, 0u}) put16(directory, v);
    put32(directory, entry.made_on == 3 ? entry.unix_mode << 16 : entry.dos_attributes);
    put32(directory, offset);
    directory += entry.name;
  }
  std::string archive = body + directory;
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, static_cast<std::uint32_t>(body.size()));
  put16(archive, 0);
  return archive;
}

}  // namespace plix::test
