// Win32: MoveFileExW with no new name and MOVEFILE_DELAY_UNTIL_REBOOT adds the path to the
// Session Manager's PendingFileRenameOperations, which Windows carries out in order at its
// next start, before any program runs. A folder is removed there only once it is empty, so
// every entry goes in before the folder that holds it.
#include <windows.h>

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
#include "paths/tree_walk_win.h"

namespace valmoro {
namespace {

constexpr ACCESS_MASK kList = FILE_LIST_DIRECTORY | FILE_TRAVERSE;

void fail(RestartSchedule& schedule, const std::error_code& error) {
  schedule.ok = false;
  schedule.error = system_message(static_cast<DWORD>(error.value()));
}

std::error_code schedule_one(const std::string& path, RestartSchedule& schedule) {
  if (!MoveFileExW(to_wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
    return last_error();
  ++schedule.scheduled;
  return {};
}

// Registers every entry it is handed, each folder's contents before it; the walk stops at the
// first failure. An entry is entered only where its own handle shows a folder: a link goes as
// itself.
class Scheduling : public TreeVisitor {
 public:
  explicit Scheduling(RestartSchedule& schedule) : schedule_(schedule) {}

  // A file is registered unopened. What may be a folder or a link is asked what it is: a link
  // may deny listing (Windows' compatibility junctions do), and it still goes as itself.
  std::vector<ACCESS_MASK> accesses(const WalkFolder&, const FolderEntry& listed) override {
    if ((listed.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        classify_listed_entry(listed.attributes, listed.reparse_tag) != WalkEntry::kLink)
      return {};
    return {kList, 0};
  }

  std::error_code unopened(const FolderEntry&, const WalkPlace& place) override {
    return schedule(place);
  }

  // A folder that would not open for listing cannot have its contents registered.
  std::error_code not_entered(const OpenEntry& entry, const WalkPlace& place) override {
    if (entry.seen.kind == WalkEntry::kFolder && entry.refused) return entry.refused;
    return schedule(place);
  }

  std::error_code after_folder(const OpenEntry&, const WalkPlace& place) override {
    return schedule(place);
  }

  void failed(const std::error_code& error, const std::string&) override { fail(schedule_, error); }
  void still_listed(const std::string&) override {
    fail(schedule_, nt_result(kStatusDeletePending).error);
  }
  // Its handle is not its own: it would take what it leads to at the restart.
  void link_not_own(const std::string&) override {
    fail(schedule_, win32_error(ERROR_CANT_RESOLVE_FILENAME));
  }

 private:
  // An entry named "a." or "nul" takes the \\?\ form, as the queries would give it.
  std::error_code schedule(const WalkPlace& place) {
    return schedule_one(path_for_system(place.path, PathSyntax::kWindows), schedule_);
  }

  RestartSchedule& schedule_;
};

// The target folder's own contents; a target that is now a link has none to go through.
bool schedule_target_contents(const std::string& target, RestartSchedule& schedule) {
  Win32Handle folder;
  if (const std::error_code error =
          open_path(to_wide(target), FILE_READ_ATTRIBUTES | kList | SYNCHRONIZE, folder)) {
    fail(schedule, error);
    return false;
  }
  EntryKind kind;
  if (const std::error_code error = entry_kind(folder.get(), kind)) {
    fail(schedule, error);
    return false;
  }
  if (kind.kind != WalkEntry::kFolder) return true;
  Scheduling scheduling(schedule);
  TreeWalk walk(scheduling, WalkErrors::kStopAtFirst);
  walk.walk_folder(folder.get(), target);
  return walk.failures() == 0;
}

}  // namespace

bool can_delete_at_restart() { return true; }

RestartSchedule schedule_restart_deletion(const std::string& target, bool is_dir) {
  RestartSchedule schedule;
  try {
    if (is_dir && !schedule_target_contents(target, schedule)) return schedule;
    if (const std::error_code error = schedule_one(target, schedule)) {
      fail(schedule, error);
      return schedule;
    }
    schedule.ok = true;
  } catch (const std::exception& e) {
    schedule.ok = false;
    schedule.error = e.what();
  }
  return schedule;
}

}  // namespace valmoro
