#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "path_scope.hpp"
#include "shell/reply.hpp"

namespace plix::shell {

// One page call of a host command, as the bridge hands it to the command handler.
struct HostCommandCall {
  std::string name;
  // As a rule one JSON object of named arguments; a call can also carry raw bytes.
  std::variant<nlohmann::json, std::vector<std::uint8_t>> payload;
  Reply reply;
  std::string window_label;
  // The file-system scope the page is granted; the file commands ask it before any path.
  std::shared_ptr<const PathScope> scope;
};

// Answers true when it knows the name (the call is then answered, now or by a task); false
// leaves the call unanswered for the bridge to refuse as not found.
using CommandHandler = std::function<bool(HostCommandCall&)>;

// The shell's asynchronous task runtime: runs `task` on a worker thread of its own.
void spawn_task(std::function<void()> task);

}  // namespace plix::shell
