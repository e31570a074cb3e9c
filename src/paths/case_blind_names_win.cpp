#include <windows.h>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "paths/case_blind_names.h"

namespace valmoro {
namespace {

bool same_ignoring_case(const wchar_t* listed, const std::wstring& name) {
  return listed[0] != L'\0' &&
         CompareStringOrdinal(listed, -1, name.c_str(), static_cast<int>(name.size()), TRUE) ==
             CSTR_EQUAL;
}

}  // namespace

std::vector<std::string> names_like(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  const std::wstring wanted = to_wide(name);
  WIN32_FIND_DATAW found{};
  const FindHandle search(FindFirstFileExW(to_wide(folder + "*").c_str(), FindExInfoStandard,
                                           &found, FindExSearchNameMatch, nullptr, 0));
  if (!search.valid()) return names;
  do {
    const std::wstring listed = found.cFileName;
    if (listed == L"." || listed == L"..") continue;
    if (same_ignoring_case(found.cFileName, wanted) ||
        same_ignoring_case(found.cAlternateFileName, wanted))
      names.push_back(from_wide(listed));
  } while (FindNextFileW(search.get(), &found) != 0);
  return names;
}

}  // namespace valmoro
