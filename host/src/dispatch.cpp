/*
 * Routes a call from the page to the host command of the same name and sends the result back
 * through the call's reply. dispatch_command looks the name up in kCommands and starts its runner,
 * which takes the arguments with take_string or take_bytes, rejects the call at the first bad one,
 * and otherwise runs the command and passes its Result to answer. Six runners finish before the
 * dispatcher returns; the installer download takes the call with it into a task. Argument errors
 * share one wording, built by invalid_args and describe, and the tests compare it word for word.
 */
#include "dispatch.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/commands.hpp"
#include "platform/platform.hpp"
#include "shell/bridge.hpp"

namespace plix {
namespace {

using nlohmann::json;
using shell::HostCommandCall;

// The JSON reader's words for a value it found where another type was expected.
std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case json::value_t::string:
      // dump adds the quotes and escapes. By default it throws on text that is not valid UTF-8;
      // the replace handler substitutes such bytes, so that building an error message cannot
      // itself fail on them.
      return "string " + value.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string invalid_args(std::string_view key, std::string_view command, std::string_view why) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(why);
}

// Looks the key up in the call's arguments; the absent-key and bytes-payload reasons otherwise.
Result<const json*> find_arg(const HostCommandCall& call, std::string_view key) {
  using Found = Result<const json*>;
  // A payload of raw bytes has no keys to search, and std::get<json> below would throw on it, so
  // this case has to be answered first.
  if (std::holds_alternative<std::vector<std::uint8_t>>(call.payload)) {
    return Found::failure(invalid_args(key, call.name,
                                       "command " + call.name + " expected a value for key " +
                                           std::string(key) +
                                           " but the IPC call used a bytes payload"));
  }
  const json& args = std::get<json>(call.payload);
  // Arguments that are not an object, such as an array, are reported as a missing key and not as a
  // wrong type.
  auto found = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || found == args.end()) {
    return Found::failure(invalid_args(
        key, call.name, "command " + call.name + " missing required key " + std::string(key)));
  }
  // Points into the call's payload, so it holds only while the call lives and its payload is
  // unchanged. take_string and take_bytes copy the value out before they return.
  return &*found;
}

Result<std::string> take_string(const HostCommandCall& call, std::string_view key) {
  auto found = find_arg(call, key);
  if (!found) return Result<std::string>::failure(found.error());
  const json& value = *found.value();
  if (!value.is_string()) {
    return Result<std::string>::failure(
        invalid_args(key, call.name, "invalid type: " + describe(value) + ", expected a string"));
  }
  return value.get<std::string>();
}

Result<std::vector<std::uint8_t>> take_bytes(const HostCommandCall& call, std::string_view key) {
  using Bytes = Result<std::vector<std::uint8_t>>;
  auto found = find_arg(call, key);
  if (!found) return Bytes::failure(found.error());
  const json& value = *found.value();
  if (!value.is_array()) {
    return Bytes::failure(
        invalid_args(key, call.name, "invalid type: " + describe(value) + ", expected a sequence"));
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const json& element : value) {
    // Numbers written with a fraction are stored as floating point and refused here, even 1.0. One
    // bad element fails the whole argument, so no partial content reaches a command.
    if (!element.is_number_integer()) {
      return Bytes::failure(
          invalid_args(key, call.name, "invalid type: " + describe(element) + ", expected u8"));
    }
    // is_number_integer holds for signed and unsigned values alike, so each is read as the type it
    // is stored in; an unsigned value above the int64 range would change if read as int64. 255
    // passes, while 256 and -1 are refused.
    bool in_range = element.is_number_unsigned()
                        ? element.get<std::uint64_t>() <= 255
                        : element.get<std::int64_t>() >= 0 && element.get<std::int64_t>() <= 255;
    if (!in_range) {
      return Bytes::failure(invalid_args(
          key, call.name, "invalid value: integer `" + element.dump() + "`, expected u8"));
    }
    // The range check above makes this narrowing lossless.
    bytes.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
  }
  return bytes;
}

// Sends exactly one answer: the error text, null for a command without a result, or the value. The
// constexpr test keeps the value() branch out of the void instance.
template <class T>
void answer(const HostCommandCall& call, const Result<T>& result) {
  if (!result) {
    call.reply.reject(result.error());
  } else if constexpr (std::is_void_v<T>) {
    call.reply.resolve(nullptr);
  } else {
    call.reply.resolve(result.value());
  }
}

commands::Context context_of(const HostCommandCall& call) {
  // Stands in for the scope when a call brings none, so a null pointer is not dereferenced. Being
  // static, it outlives any context made from it. A scope that the call does bring is held by the
  // call, which therefore has to stay alive while its command runs.
  static const shell::RefuseAllScope kNoScope;
  return commands::Context{call.scope ? *call.scope : kNoScope, platform::system_processes(),
                           &commands::installer_sources()};
}

// One function per command: take the arguments in the table's order, run, answer.
void run_save_file(HostCommandCall& call) {
  auto path = take_string(call, "path");
  if (!path) return call.reply.reject(path.error());
  // Both arguments are converted before save_file runs, so a bad content leaves the target file
  // untouched. With both arguments wrong, only the path is reported.
  auto content = take_bytes(call, "content");
  if (!content) return call.reply.reject(content.error());
  answer(call, commands::save_file(context_of(call), path.value(), content.value()));
}

void run_save_text_file(HostCommandCall& call) {
  auto path = take_string(call, "path");
  if (!path) return call.reply.reject(path.error());
  auto content = take_string(call, "content");
  if (!content) return call.reply.reject(content.error());
  answer(call, commands::save_text_file(context_of(call), path.value(), content.value()));
}

void run_read_text_file(HostCommandCall& call) {
  auto path = take_string(call, "path");
  if (!path) return call.reply.reject(path.error());
  answer(call, commands::read_text_file(context_of(call), path.value()));
}

void run_reveal_in_folder(HostCommandCall& call) {
  auto path = take_string(call, "path");
  if (!path) return call.reply.reject(path.error());
  answer(call, commands::reveal_in_folder(context_of(call), path.value()));
}

void run_open_browser_url(HostCommandCall& call) {
  auto url = take_string(call, "url");
  if (!url) return call.reply.reject(url.error());
  answer(call, commands::open_browser_url(context_of(call), url.value()));
}

void run_install_downloaded_exe(HostCommandCall& call) {
  auto path = take_string(call, "path");
  if (!path) return call.reply.reject(path.error());
  answer(call, commands::install_downloaded_exe(context_of(call), path.value()));
}

// The download blocks for its whole length, so the call moves into a task of its own and the
// dispatcher returns at once; the task answers when it ends (or never, once the installer runs).
void start_download_and_run_installer(HostCommandCall& call) {
  // The move empties the caller's call, so nothing may read it after this runner returns. The url
  // is taken inside the task, which means that even a missing url is answered from there and not
  // by the dispatcher.
  shell::spawn_task([call = std::move(call)]() mutable {
    auto url = take_string(call, "url");
    if (!url) return call.reply.reject(url.error());
    answer(call, commands::download_and_run_installer(context_of(call), url.value()));
  });
}

struct CommandEntry {
  std::string_view name;
  // Takes a non-const reference because the installer's runner moves the call away.
  void (*run)(HostCommandCall&);
};

// The size has to match the rows. A larger number would still compile and leave an entry with an
// empty name and a null function, and a call with an empty name would then match it and jump
// through the null pointer.
constexpr std::array<CommandEntry, 7> kCommands{{
    {"save_file", run_save_file},
    {"save_text_file", run_save_text_file},
    {"read_text_file", run_read_text_file},
    {"reveal_in_folder", run_reveal_in_folder},
    {"open_browser_url", run_open_browser_url},
    {"install_downloaded_exe", run_install_downloaded_exe},
    {"download_and_run_installer", start_download_and_run_installer},
}};

}  // namespace

bool dispatch_command(HostCommandCall& call) {
  for (const auto& command : kCommands) {
    // An exact comparison: another case or a trailing space is a different name. The function
    // returns straight after run, since the call may have been moved from by then.
    if (command.name == call.name) {
      command.run(call);
      return true;
    }
  }
  return false;
}

// The parameter is this function's own copy, so a runner that moves from it does not disturb the
// caller's call.
bool dispatch_command_once(HostCommandCall call) { return dispatch_command(call); }

}  // namespace plix
