#include <windows.h>
// After windows.h, which they need.
#include <ntsecapi.h>
#include <sddl.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/owned_handle_win.h"
#include "base/path_syntax.h"
#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "base/win32_text.h"
#include "tools/tool_folder.h"
#include "tools/tool_folder_win.h"

namespace valmoro {
namespace {

// Any user may make entries in the Temp folder, so the name must not be guessable beforehand.
bool random_name(std::wstring& name) {
  std::uint64_t bits[2] = {};
  if (!RtlGenRandom(bits, sizeof bits)) return false;
  wchar_t text[48];
  std::swprintf(text, 48, L"valmoro-%016llx%016llx", static_cast<unsigned long long>(bits[0]),
                static_cast<unsigned long long>(bits[1]));
  name = text;
  return true;
}

}  // namespace

ToolFolder make_tool_folder() {
  const std::wstring windows = text_of_win32(
      [](wchar_t* buffer, std::size_t size) {
        return GetWindowsDirectoryW(buffer, static_cast<UINT>(size));
      },
      MAX_PATH);
  if (windows.empty()) return {"", system_message(GetLastError())};
  const std::wstring temp = child_path(windows, L"Temp", PathSyntax::kWindows);

  LocalMemory descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kToolFolderDacl, SDDL_REVISION_1,
                                                            descriptor.out(), nullptr))
    return {"", system_message(GetLastError())};
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  // A name already taken is never used: CreateDirectoryW makes a new folder or fails.
  DWORD error = ERROR_ALREADY_EXISTS;
  for (int attempt = 0; attempt < 8 && error == ERROR_ALREADY_EXISTS; ++attempt) {
    std::wstring name;
    if (!random_name(name)) return {"", system_message(GetLastError())};
    const std::wstring path = child_path(temp, name, PathSyntax::kWindows);
    if (CreateDirectoryW(path.c_str(), &attributes)) return {from_wide(path), ""};
    error = GetLastError();
  }
  return {"", system_message(error)};
}

void remove_tool_folder(const std::string& path) { RemoveDirectoryW(to_wide(path).c_str()); }

}  // namespace valmoro
