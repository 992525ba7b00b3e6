#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "result.hpp"

namespace plix::plugins {

// A required text argument; the error names the argument.
inline Result<std::string> text_arg(const nlohmann::json& args, std::string_view name) {
  if (args.is_object()) {
    auto found = args.find(name);
    if (found != args.end() && found->is_string()) return found->get<std::string>();
  }
  return Result<std::string>::failure("missing or invalid argument `" + std::string(name) +
                                      "`: expected a string");
}

// options.<name> as a flag, false when absent.
inline bool option_flag(const nlohmann::json& args, std::string_view name) {
  if (!args.is_object()) return false;
  auto options = args.find("options");
  if (options == args.end() || !options->is_object()) return false;
  auto flag = options->find(name);
  return flag != options->end() && flag->is_boolean() && flag->get<bool>();
}

}  // namespace plix::plugins
