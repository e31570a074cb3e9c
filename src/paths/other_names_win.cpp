#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>

#include "base/owned_handle_win.h"
#include "paths/handles_win.h"
#include "paths/other_names.h"
#include "paths/other_names_win.h"
#include "paths/reparse_tag.h"

namespace valmoro {
namespace {

// FileDispositionInfoEx, which MinGW's header hides behind a version no _WIN32_WINNT reaches.
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// Without FileDispositionInfoEx (Wine 8, Windows before 1809): read-only is off only while the
// name is marked, and back on before the handle closes, so the other names never see it off.
std::error_code delete_clearing_read_only(HANDLE entry) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof basic))
    return last_error();
  const DWORD attributes = basic.FileAttributes;
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return mark_for_deletion(entry);
  if (const std::error_code error = clear_attributes(entry, attributes, FILE_ATTRIBUTE_READONLY))
    return error;
  std::error_code error = mark_for_deletion(entry);
  if (const std::error_code restoring = set_attributes(entry, attributes)) {
    // The other names would keep the attribute cleared: this name stays, and it is tried again.
    if (!error) error = restoring;
    mark_for_deletion(entry, false);
    set_attributes(entry, attributes);
  }
  return error;
}

}  // namespace

DWORD name_count(HANDLE entry) {
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(entry, FileStandardInfo, &standard, sizeof standard)) return 0;
  return standard.NumberOfLinks;
}

std::error_code delete_name_keeping_file(HANDLE entry) {
  for (const DWORD flags :
       {DWORD{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
              FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE},
        DWORD{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE}}) {
    FILE_DISPOSITION_INFO_EX disposition{flags};
    if (SetFileInformationByHandle(entry, kDispositionInfoEx, &disposition, sizeof disposition))
      return {};
  }
  return delete_clearing_read_only(entry);
}

OtherNames remove_name_with_others(const std::string& path) {
  const ParentFolder parent = open_parent_folder(path);
  if (!parent.folder.valid()) return OtherNames::kNone;
  Win32Handle entry;
  const bool deletable =
      open_in_folder(parent.folder.get(), parent.name,
                     DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, entry)
          .ok();
  // In use without shared deletion, or denied: the count is still read, to keep every tool off.
  if (!deletable &&
      !open_in_folder(parent.folder.get(), parent.name, FILE_READ_ATTRIBUTES, entry).ok())
    return OtherNames::kNone;
  EntryKind kind;
  if (entry_kind(entry.get(), kind) || kind.kind != WalkEntry::kFile ||
      (kind.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name_count(entry.get()) <= 1)
    return OtherNames::kNone;
  return deletable && !delete_name_keeping_file(entry.get()) ? OtherNames::kNameRemoved
                                                             : OtherNames::kNameKept;
}

}  // namespace valmoro
