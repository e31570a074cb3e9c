// Win32: MoveFileExW with no new name and MOVEFILE_DELAY_UNTIL_REBOOT adds the path to the
// Session Manager's PendingFileRenameOperations, which Windows carries out in order at its
// next start, before any program runs. A folder is removed there only once it is empty, so
// every entry goes in before the folder that holds it.
#include <windows.h>
#include <winternl.h>

#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/system_message_win.h"
#include "base/wide_text_win.h"
#include "in_use/restart_deletion.h"
#include "paths/handles_win.h"
#include "paths/path_form.h"
#include "paths/reparse_tag.h"

namespace valmoro {
namespace {

constexpr ACCESS_MASK kList = FILE_LIST_DIRECTORY | FILE_TRAVERSE;

bool fail(RestartSchedule& schedule, const std::error_code& error) {
  schedule.ok = false;
  schedule.error = system_message(static_cast<DWORD>(error.value()));
  return false;
}

bool schedule_one(const std::string& path, RestartSchedule& schedule) {
  if (!MoveFileExW(to_wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    return fail(schedule, last_error());
  }
  ++schedule.scheduled;
  return true;
}

// Everything inside the open `folder` at `path`, each folder's contents before it. An entry
// is entered only where its own handle shows a folder: a link goes as itself.
bool schedule_contents(HANDLE folder, const std::string& path, RestartSchedule& schedule) {
  std::vector<FolderEntry> entries;
  if (const std::error_code error = list_folder(folder, entries)) return fail(schedule, error);
  FolderPath folder_path(folder);
  for (const FolderEntry& entry : entries) {
    // An entry named "a." or "nul" takes the \\?\ form, as the queries would give it.
    const std::string child = path_for_system(
        child_path(path, from_wide(entry.name), PathSyntax::kWindows), PathSyntax::kWindows);
    // A link whose handle is not its own would take what it leads to at the restart.
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        classify_listed_entry(entry.attributes, entry.reparse_tag) == WalkEntry::kLink) {
      Win32Handle inner;
      const NtResult listable =
          open_in_folder(folder, entry.name, FILE_READ_ATTRIBUTES | kList, inner);
      // A link may deny listing (Windows' compatibility junctions do): it is still asked what
      // it is, and goes as itself.
      if (!listable.ok()) {
        const NtResult asked = open_in_folder(folder, entry.name, FILE_READ_ATTRIBUTES, inner);
        if (!asked.ok()) return fail(schedule, asked.error);
      }
      const std::optional<SeenEntry> kind = seen_entry(inner.get(), entry, folder_path);
      if (!kind) return fail(schedule, last_error());
      if (!kind->own_handle) return fail(schedule, win32_error(ERROR_CANT_RESOLVE_FILENAME));
      if (kind->kind == WalkEntry::kFolder) {
        if (!listable.ok()) return fail(schedule, listable.error);
        if (!schedule_contents(inner.get(), child, schedule)) return false;
      }
    }
    if (!schedule_one(child, schedule)) return false;
  }
  return true;
}

// The target folder's own contents; a target that is now a link has none to go through.
bool schedule_target_contents(const std::string& target, RestartSchedule& schedule) {
  Win32Handle folder;
  if (const std::error_code error =
          open_path(to_wide(target), FILE_READ_ATTRIBUTES | kList | SYNCHRONIZE, folder))
    return fail(schedule, error);
  const std::optional<EntryKind> kind = entry_kind(folder.get());
  if (!kind) return fail(schedule, last_error());
  return kind->kind != WalkEntry::kFolder || schedule_contents(folder.get(), target, schedule);
}

}  // namespace

bool can_delete_at_restart() { return true; }

RestartSchedule schedule_restart_deletion(const std::string& target, bool is_dir) {
  RestartSchedule schedule;
  try {
    if (is_dir && !schedule_target_contents(target, schedule)) return schedule;
    if (!schedule_one(target, schedule)) return schedule;
    schedule.ok = true;
  } catch (const std::exception& e) {
    schedule.ok = false;
    schedule.error = e.what();
  }
  return schedule;
}

}  // namespace valmoro
