#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/platform.hpp"

namespace plix::test {

// Stands in for the system's processes: records every start and run, answers as the test
// says, and records the exit in place of ending the test.
class FakeProcesses final : public platform::Processes {
 public:
  std::vector<platform::Launch> started;
  std::vector<platform::Launch> ran;
  std::optional<int> exited;
  Result<void> start_answer;
  Result<void> signature_answer;
  std::vector<std::string> signature_checked;
  // Default: the program cannot be found.
  std::function<Result<int>(const platform::Launch&)> on_run = [](const platform::Launch&) {
    return Result<int>::failure(std::string(platform::kProgramNotFound));
  };

  Result<void> start(const platform::Launch& launch) override {
    started.push_back(launch);
    return start_answer;
  }
  Result<int> run(const platform::Launch& launch, std::chrono::milliseconds) override {
    ran.push_back(launch);
    return on_run(launch);
  }
  Result<void> check_signature(const std::string& path) override {
    signature_checked.push_back(path);
    return signature_answer;
  }
  void exit_process(int code) override { exited = code; }
};

}  // namespace plix::test
