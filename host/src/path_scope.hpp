#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plix {

// The file-system scope the page is granted (Documents, the temporary folder, the
// application's data folder and what the user picked in a dialog during the run).
// The file-system plug-in and the host's file commands both ask it before touching a path.
class PathScope {
 public:
  virtual ~PathScope() = default;
  // No value when the path may be used; otherwise the refusal "forbidden path: <path>".
  virtual std::optional<std::string> check(std::string_view path) const = 0;
};

}  // namespace plix
