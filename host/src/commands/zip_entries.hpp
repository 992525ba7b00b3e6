#pragma once

#include <cstdint>
#include <span>

namespace plix::commands {

// Whether every entry of a zip archive stays inside the folder it is unpacked into: no
// ".." step, no absolute path or drive letter, no link. An archive whose table of
// entries cannot be read counts as unsafe.
bool zip_entries_stay_inside(std::span<const std::uint8_t> archive);

}  // namespace plix::commands
