// The operating-system facts on Windows: the same operations as os_plugin.cpp, answered with
// the values the page's shell module gives there.
#include <windows.h>

#include <string>

#include "platform/platform.hpp"
#include "plugins/os_plugin.hpp"

namespace plix::plugins::os_ops {
namespace {

std::string utf8(const wchar_t* text) { return platform::utf8_text(text); }

}  // namespace

Result<json> platform(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  return json("windows");
}

Result<json> arch(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  SYSTEM_INFO info{};
  // The native call looks past 32-bit emulation: an x86 build on x64 Windows gets "x86_64", where
  // GetSystemInfo would report x86.
  GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return json("x86_64");
    case PROCESSOR_ARCHITECTURE_ARM64: return json("aarch64");
    case PROCESSOR_ARCHITECTURE_INTEL: return json("x86");
    default: return json("unknown");
  }
}

Result<json> family(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  return json("windows");
}

Result<json> os_type(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  return json("windows");
}

// The version as the system itself reports it ("10.0.19045"): GetVersionEx answers what the
// program's manifest declares, RtlGetVersion the truth.
Result<json> version(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  // RtlGetVersion expects the structure's size to be filled in before the call.
  info.dwOSVersionInfoSize = sizeof info;
  // ntdll is loaded in every Windows process, and this call adds no reference, so there is nothing
  // to free.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto get = ntdll ? reinterpret_cast<GetVersion>(
                         reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                   : nullptr;
  // The status 0 means success; a missing function or any other status gives null rather than an
  // error.
  if (!get || get(&info) != 0) return json(nullptr);
  return json(std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) +
              "." + std::to_string(info.dwBuildNumber));
}

Result<json> hostname(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  // The DNS host name can be longer than the 15 characters of MAX_COMPUTERNAME_LENGTH; the extra
  // 64 leave room for a 63-character label and its terminator.
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 64] = {};
  // Counted in wide characters, not bytes; sizeof would claim twice the room there is.
  DWORD size = static_cast<DWORD>(std::size(name));
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) {
    return Result<json>::failure("hostname unknown");
  }
  return json(utf8(name));
}

Result<json> locale(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  // The result is a length including the terminator, and 0 on failure. The name already has the
  // "en-US" form, so it needs no conversion from a POSIX locale.
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0) return json(nullptr);
  return json(utf8(name));
}

Result<json> exe_extension(const PluginEnv&, const acl::GrantedScopes&, const json&) {
  // Given without the leading dot.
  return json("exe");
}

}  // namespace plix::plugins::os_ops
