#include <windows.h>

#include <optional>
#include <system_error>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"
#include "paths/file_queries.h"
#include "paths/handles_win.h"

namespace valmoro {
namespace {

// The attributes of what the path finally names. GetFileAttributesW alone describes a link
// itself, so the path is opened first: that follows symbolic links and junctions to their
// end (backup semantics allow folders), and a dangling link fails as not found.
std::optional<DWORD> final_attributes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::wstring wide = to_wide(path);
  Win32Handle file;
  const std::error_code failed = open_path(wide, 0, file, AtLink::kFollowed);
  if (!failed) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file.get(), &info) != 0) return info.dwFileAttributes;
    return std::nullopt;
  }
  // Files in use or locked down are this tool's very targets: something is there even if
  // it will not open, so ask for its attributes without opening it. So is a link that Win32
  // cannot follow (a WSL symbolic link): its own attributes then answer.
  const DWORD error = static_cast<DWORD>(failed.value());
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
      error == ERROR_CANT_ACCESS_FILE) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return attributes;
  }
  return std::nullopt;
}

// The path's last component itself, not followed, asked as every walk asks an entry: opened
// from its folder, and heard with what that folder's listing says of it.
std::optional<SeenEntry> seen_at(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const ParentFolder parent = open_parent_folder(path);
  if (!parent.folder.valid()) return std::nullopt;
  Win32Handle entry;
  if (!open_in_folder(parent.folder.get(), parent.name, FILE_READ_ATTRIBUTES, entry).ok())
    return std::nullopt;
  FolderEntry listed{parent.name, 0};
  if (const std::optional<FolderEntry> found = listed_entry(path)) {
    listed.attributes = found->attributes;
    listed.reparse_tag = found->reparse_tag;
  }
  FolderPath folder(parent.folder.get());
  SeenEntry seen;
  if (seen_entry(entry.get(), listed, folder, seen)) return std::nullopt;
  return seen;
}

}  // namespace

bool path_exists(const std::string& path) { return final_attributes(path).has_value(); }

bool path_is_link(const std::string& path) {
  const std::optional<SeenEntry> seen = seen_at(path);
  return seen && seen->kind == WalkEntry::kLink;
}

bool link_acts_on_destination(const std::string& path) {
  const std::optional<SeenEntry> seen = seen_at(path);
  return seen && seen->kind == WalkEntry::kLink && !seen->own_handle;
}

bool path_is_dir(const std::string& path) {
  const auto attributes = final_attributes(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

PathSyntax native_path_syntax() { return PathSyntax::kWindows; }

}  // namespace valmoro
