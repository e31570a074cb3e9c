/*
 * Reads the registry value that lists pending renames, puts it back, and splits its text into
 * source and target pairs. The text is kept raw, inner NULs included, so that what was read can be
 * written back unchanged. An unset optional means no value was read: restoring it deletes the
 * value, and parsing it gives an empty list.
 */
#include "pending_renames_win.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "base/wide_text_win.h"

namespace valmoro::test {
namespace {

const wchar_t* const kSessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const kPending = L"PendingFileRenameOperations";

}  // namespace

std::optional<std::wstring> pending_renames_value() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD size = 0;
  std::optional<std::wstring> value;
  // The first query only asks for the size, which is in bytes, not characters. If the value grows
  // before the second query, that one fails and the result stays unset.
  if (RegQueryValueExW(key, kPending, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::wstring data(size / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(key, kPending, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS) {
      data.resize(size / sizeof(wchar_t));
      value = data;
    }
  }
  RegCloseKey(key);
  return value;
}

bool restore_pending_renames_value(const std::optional<std::wstring>& value) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  LSTATUS status;
  if (value) {
    status =
        RegSetValueExW(key, kPending, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(value->data()),
                       static_cast<DWORD>(value->size() * sizeof(wchar_t)));
  } else {
    status = RegDeleteValueW(key, kPending);
    // A value that is already absent is the state asked for, so it counts as success.
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

std::vector<PendingRename> pending_renames(const std::optional<std::wstring>& value) {
  std::vector<PendingRename> list;
  if (!value) return list;
  const std::wstring& data = *value;
  std::size_t at = 0;
  // Without a closing NUL the text runs to the end of the data, and `at` then lands one past the
  // size. Callers must check `at` first, since substr throws beyond the size.
  auto next = [&data, &at]() {
    const std::size_t end = std::min(data.find(L'\0', at), data.size());
    const std::wstring text = data.substr(at, end - at);
    at = end + 1;
    return from_wide(text);
  };
  // For A, NUL, NUL, B, NUL, C, NUL, NUL the pairs are (A, empty) and (B, C). Only an empty source
  // ends the list; an empty target does not.
  while (at < data.size() && data[at] != L'\0') {
    std::string source = next();
    std::string target = at < data.size() ? next() : std::string();
    list.push_back({std::move(source), std::move(target)});
  }
  return list;
}

}  // namespace valmoro::test
