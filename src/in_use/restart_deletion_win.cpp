// Win32: MoveFileExW with no new name and MOVEFILE_DELAY_UNTIL_REBOOT adds the path to the
// Session Manager's PendingFileRenameOperations, which Windows carries out in order at its
// next start, before any program runs. A folder is removed there only once it is empty, so
// every entry goes in before the folder that holds it.
#include <windows.h>

#include <exception>
#include <string>

#include "base/owned_handle.h"
#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "in_use/restart_deletion.h"
#include "paths/path_form.h"

namespace valmoro {
namespace {

struct FindTraits {
  using Value = HANDLE;
  static HANDLE empty() { return INVALID_HANDLE_VALUE; }
  static bool valid(HANDLE h) { return h != INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { FindClose(h); }
};
using FindHandle = OwnedHandle<FindTraits>;

bool fail(RestartSchedule& schedule, DWORD error) {
  schedule.ok = false;
  schedule.error = system_message(error);
  return false;
}

bool schedule_one(const std::string& path, RestartSchedule& schedule) {
  if (!MoveFileExW(to_wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    return fail(schedule, GetLastError());
  }
  ++schedule.scheduled;
  return true;
}

// A symbolic link, junction or mount point stands for another name: it goes as itself.
bool is_name_surrogate(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(entry.dwReserved0);
}

std::string child_of(const std::string& folder, const std::wstring& name) {
  // An entry named "a." or "nul" takes the \\?\ form, as the queries would give it.
  return path_for_system(child_path(folder, from_wide(name), PathSyntax::kWindows),
                         PathSyntax::kWindows);
}

// Everything inside `folder`, each folder's contents before it.
bool schedule_contents(const std::string& folder, RestartSchedule& schedule) {
  WIN32_FIND_DATAW entry;
  const std::string pattern = child_of(folder, L"*");
  FindHandle find(FindFirstFileExW(to_wide(pattern).c_str(), FindExInfoBasic, &entry,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find.valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || fail(schedule, error);
  }
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::string child = child_of(folder, name);
    const bool walk =
        (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !is_name_surrogate(entry);
    if (walk && !schedule_contents(child, schedule)) return false;
    if (!schedule_one(child, schedule)) return false;
  } while (FindNextFileW(find.get(), &entry));
  const DWORD error = GetLastError();
  return error == ERROR_NO_MORE_FILES || fail(schedule, error);
}

}  // namespace

bool can_delete_at_restart() { return true; }

RestartSchedule schedule_restart_deletion(const std::string& target, bool is_dir) {
  RestartSchedule schedule;
  try {
    if (is_dir && !schedule_contents(target, schedule)) return schedule;
    if (!schedule_one(target, schedule)) return schedule;
    schedule.ok = true;
  } catch (const std::exception& e) {
    schedule.ok = false;
    schedule.error = e.what();
  }
  return schedule;
}

}  // namespace valmoro
