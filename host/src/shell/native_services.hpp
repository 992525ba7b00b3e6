#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "result.hpp"

namespace plix::shell {

// A message box: its text, title, kind ("info", "warning", "error") and button choice
// ("Ok", "OkCancel", "YesNo", "YesNoCancel").
struct MessageBoxRequest {
  std::string message;
  std::string title;
  std::string kind = "info";
  std::string buttons = "Ok";
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

// An open or save dialog as the page describes it.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  bool multiple = false;
  bool directory = false;
  std::string default_path;
  std::vector<FileFilter> filters;
};

// The window system's dialogs. Both show their dialog and come back at once; `done` runs on
// the thread of the web view when the dialog closes.
struct NativeDialogs {
  // `done` gets the label of the pressed button ("Ok", "Cancel", "Yes", "No").
  std::function<void(const MessageBoxRequest&, std::function<void(std::string)> done)> message;
  // `done` gets the picked path, a list of paths when `multiple`, or null when cancelled.
  std::function<void(const FileDialogRequest&, std::function<void(nlohmann::json)> done)> file;
};

// The window backend's dialogs (GTK here).
NativeDialogs native_dialogs();

// Hands an address ("https://…", "mailto:…") or an absolute path to the system's default
// handler.
Result<void> open_with_default_handler(const std::string& target);
// Shows the file selected in its folder where the desktop offers that, else opens the folder.
Result<void> reveal_in_file_manager(const std::string& path);
// Whether the default handler would run the file rather than show it (see plugins::Launcher).
bool runs_when_opened(const std::string& path);

}  // namespace plix::shell
