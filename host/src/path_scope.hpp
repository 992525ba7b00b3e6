#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace plix {

// The file-system scope the page is granted (Documents, the temporary folder, the
// application's data folder and what the user picked in a dialog during the run).
// The file-system plug-in and the host's file commands both ask it before touching a path.
class PathScope {
 public:
  virtual ~PathScope() = default;
  // No value when the path may be used; otherwise the refusal "forbidden path: <path>".
  virtual std::optional<std::string> check(std::string_view path) const = 0;
  // The path an operation must act on once the check let it through: with its links resolved,
  // so that the operation can reach it without following any; or the refusal.
  virtual Result<std::string> checked_path(std::string_view path) const {
    if (auto refusal = check(path)) return Result<std::string>::failure(std::move(*refusal));
    return std::string(path);
  }
};

}  // namespace plix
