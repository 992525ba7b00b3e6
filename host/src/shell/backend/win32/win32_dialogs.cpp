// The page's message boxes and open, save and folder dialogs as the system's own. Each is shown
// from the window's task queue and comes back at once: its modal loop keeps the window and the
// web view running, and `done` runs on the window's thread when the dialog closes.
#include <windows.h>
#include <shobjidl.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "path_text.hpp"
#include "shell/backend/win32/win32_support.hpp"
#include "shell/dialog_choices.hpp"
#include "shell/native_services.hpp"

namespace plix::shell {
namespace {

using nlohmann::json;
using win32::Com;
using win32::wide;

// Buttons it does not know give a plain OK box, and a kind it does not know gives the information
// icon.
UINT box_style(const MessageBoxRequest& request) {
  UINT style = MB_OK;
  if (request.buttons == "OkCancel") style = MB_OKCANCEL;
  if (request.buttons == "YesNo") style = MB_YESNO;
  if (request.buttons == "YesNoCancel") style = MB_YESNOCANCEL;
  if (request.kind == "warning") return style | MB_ICONWARNING;
  if (request.kind == "error") return style | MB_ICONERROR;
  return style | MB_ICONINFORMATION;
}

// Turns the pressed button into the word the page expects. A cancelled box that offered OK alone
// answers Ok, so the page does not hear of a button it did not ask for. Other values, such as the
// 0 of a box that could not be shown, count as dismissed.
std::string answer_of(int pressed, const std::string& choice) {
  switch (pressed) {
    case IDOK: return "Ok";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDCANCEL: return choice == "Ok" ? "Ok" : "Cancel";
    default: return dismissed_answer(choice);
  }
}

// The request is copied into the task because the caller's object may be gone when the task runs.
// Both ways through the task call `done` once.
void show_message(const MessageBoxRequest& request, std::function<void(std::string)> done) {
  win32::post_task([request, done = std::move(done)] {
    // Without a box nobody can press a button, so the call is answered as dismissed and the page
    // does not wait for ever.
    if (win32::messages_to_stderr()) {
      std::fprintf(stderr, "message box: %s: %s\n", request.title.c_str(), request.message.c_str());
      std::fflush(stderr);
      done(dismissed_answer(request.buttons));
      return;
    }
    // Asked for when the task runs, as the window may have gone since the call. An owner is
    // blocked while its box is open.
    HWND owner = win32::main_window();
    std::wstring title = wide(request.title);
    // A message without a title takes the window's own, cut to 255 characters.
    if (title.empty() && owner) {
      wchar_t shown[256] = {};
      GetWindowTextW(owner, shown, 256);
      title = shown;
    }
    int pressed = MessageBoxW(owner, wide(request.message).c_str(), title.c_str(), box_style(request));
    done(answer_of(pressed, request.buttons));
  });
}

// The picked path as the page's text of it (path_text.hpp).
std::string path_of(IShellItem* item) {
  LPWSTR path = nullptr;
  // An item with no place in the file system gives empty text.
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return {};
  std::string text = path_to_text(narrow_path(path));
  CoTaskMemFree(path);
  return text;
}

// Starts the dialog where the page suggests: in a folder, at a file, or with a file name.
void apply_default_path(IFileDialog* dialog, const FileDialogRequest& request) {
  // A path that cannot be converted is treated like none, and the dialog starts where the system
  // chooses.
  const std::wstring path = wide_path(path_from_text(request.default_path)).value_or(std::wstring());
  if (path.empty()) return;
  // An existing folder is opened as it is. Everything else, whether the file exists or not, is
  // split below into folder and name.
  DWORD attributes = GetFileAttributesW(path.c_str());
  Com<IShellItem> folder;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (SUCCEEDED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(folder.put())))) {
      dialog->SetFolder(folder.get());
    }
    return;
  }
  auto slash = path.find_last_of(L"\\/");
  // C:\Work\cards.pdf gives the folder C:\Work and the name cards.pdf; a bare cards.pdf gives the
  // name alone. If the folder cannot be opened, the name is still proposed.
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (slash != std::wstring::npos &&
      SUCCEEDED(SHCreateItemFromParsingName(path.substr(0, slash).c_str(), nullptr, IID_IShellItem,
                                            reinterpret_cast<void**>(folder.put())))) {
    dialog->SetFolder(folder.get());
  }
  if (!name.empty()) dialog->SetFileName(name.c_str());
}

// Builds one entry per filter that has extensions. For png and jpg the pattern is *.png;*.jpg, and
// a filter without a name is shown as "*.png, *.jpg".
void add_filters(IFileDialog* dialog, const std::vector<FileFilter>& filters) {
  std::vector<std::pair<std::wstring, std::wstring>> texts;
  for (const auto& filter : filters) {
    if (filter.extensions.empty()) continue;
    std::wstring patterns;
    std::string shown;
    for (const auto& extension : filter.extensions) {
      // The system's patterns match letters in either case.
      patterns += (patterns.empty() ? L"" : L";") + (extension == "*" ? L"*" : L"*." + wide(extension));
      shown += (shown.empty() ? "*." : ", *.") + extension;
    }
    texts.emplace_back(wide(filter.name.empty() ? shown : filter.name), patterns);
  }
  if (texts.empty()) return;
  // The entries point into the strings of `texts`, so they are made only after that list has
  // stopped growing and must be used while it lives.
  std::vector<COMDLG_FILTERSPEC> specs;
  for (const auto& [name, patterns] : texts) specs.push_back({name.c_str(), patterns.c_str()});
  dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
}

// Blocks in the dialog's own message loop until it closes. Gives null on Cancel or failure, an
// array of paths where several may be picked, and one path otherwise. It must run on the window's
// thread, where COM is set up.
json show_file_dialog_now(const FileDialogRequest& request) {
  Com<IFileDialog> dialog;
  const CLSID& kind = request.save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog;
  const IID& asked = request.save ? IID_IFileSaveDialog : IID_IFileOpenDialog;
  if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, asked,
                              reinterpret_cast<void**>(dialog.put())))) {
    return json();
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // Added to the system's defaults: the first flag limits the choice to items with a file path,
  // which path_of needs, and the second keeps the program's working folder unchanged.
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
  if (request.save) options |= FOS_OVERWRITEPROMPT;
  // A save dialog picks a single file, so a request that also asks for a folder or several files
  // has those wishes ignored.
  if (request.directory && !request.save) options |= FOS_PICKFOLDERS;
  if (request.multiple && !request.save) options |= FOS_ALLOWMULTISELECT;
  dialog->SetOptions(options);
  std::string title = !request.title.empty() ? request.title
                      : request.save         ? "Save File"
                      : request.directory    ? "Select Folder"
                                             : "Open File";
  dialog->SetTitle(wide(title).c_str());
  if (!request.directory) add_filters(dialog.get(), request.filters);
  apply_default_path(dialog.get(), request);
  // Cancel is reported as a failure code as well, so it ends here too.
  if (FAILED(dialog->Show(win32::main_window()))) return json();
  if (request.multiple && !request.save) {
    // Only the open dialog's interface can give several results. The answer is an array even when
    // one file was picked.
    auto open = dialog.as<IFileOpenDialog>(IID_IFileOpenDialog);
    Com<IShellItemArray> items;
    if (!open || FAILED(open->GetResults(items.put()))) return json();
    json out = json::array();
    DWORD count = 0;
    items->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      Com<IShellItem> item;
      if (SUCCEEDED(items->GetItemAt(i, item.put()))) out.push_back(path_of(item.get()));
    }
    return out;
  }
  Com<IShellItem> item;
  if (FAILED(dialog->GetResult(item.put()))) return json();
  std::string path = path_of(item.get());
  // An item without a path becomes null, the same answer as Cancel.
  return path.empty() ? json() : json(path);
}

void show_file_dialog(const FileDialogRequest& request, std::function<void(json)> done) {
  win32::post_task([request, done = std::move(done)] { done(show_file_dialog_now(request)); });
}

}  // namespace

NativeDialogs native_dialogs() { return NativeDialogs{show_message, show_file_dialog}; }

namespace win32 {
// The save dialog of a download the page starts: the path the user chose, or none.
std::optional<std::wstring> ask_download_path(const std::wstring& suggested) {
  FileDialogRequest request;
  request.save = true;
  // The proposed path goes through the page's text form because the request expects that; the
  // choice is turned back the same way below.
  request.default_path = path_to_text(narrow_path(suggested));
  // Called directly instead of through the queue, since on_download already runs this from a
  // posted task and needs the answer before it completes the deferral.
  auto picked = show_file_dialog_now(request);
  if (!picked.is_string()) return std::nullopt;
  return wide_path(path_from_text(picked.get<std::string>()));
}
}  // namespace win32

}  // namespace plix::shell
