// The system's default handlers on Windows: addresses and files open with the program the user
// chose for them, and "reveal" shows a file selected in its Explorer folder. Nothing is run
// through a command line: the shell is handed the address or the item itself.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "path_text.hpp"
#include "shell/backend/win32/win32_support.hpp"
#include "shell/native_services.hpp"

namespace plix::shell {

Result<void> open_with_default_handler(const std::string& target) {
  auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", native_path(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute answers a number above 32 when the handler started.
  if (opened <= 32) {
    return Result<void>::failure("cannot open " + target + ": error " + std::to_string(opened));
  }
  return {};
}

// A file whose kind the system runs (its extension among PATHEXT's, or another kind Explorer
// starts rather than shows) would run, not be shown.
bool runs_when_opened(const std::string& path) {
  auto dot = path.find_last_of('.');
  auto slash = path.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* listed = std::getenv("PATHEXT");
  std::string kinds = std::string(listed ? listed : "") +
                      ";.EXE;.COM;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC;.MSI;.MSP;.PS1;"
                      ".SCR;.HTA;.CPL;.LNK;.PIF;.REG;.APPLICATION;.APPREF-MS;";
  for (char& c : kinds) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return (";" + kinds + ";").find(";" + extension + ";") != std::string::npos;
}

Result<void> reveal_in_file_manager(const std::string& path) {
  PIDLIST_ABSOLUTE item = nullptr;
  if (FAILED(SHParseDisplayName(native_path(path).c_str(), nullptr, &item, 0, nullptr))) {
    return Result<void>::failure("cannot reveal " + path + ": no such item");
  }
  HRESULT shown = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
  CoTaskMemFree(item);
  if (FAILED(shown)) {
    // No Explorer answers: the folder itself is opened instead.
    auto slash = path.find_last_of("\\/");
    return open_with_default_handler(slash == std::string::npos ? path : path.substr(0, slash));
  }
  return {};
}

}  // namespace plix::shell
