#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/privilege_win.h"
#include "base/utf16.h"
#include "base/wide_text_win.h"
#include "paths/link_walk.h"
#include "paths/path_form.h"
#include "paths/reparse_tag.h"

namespace valmoro {
namespace {

static_assert(kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(kAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);

using Handle = Win32Handle;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The entry itself, never what a reparse point leads to; backup semantics open folders and,
// with the privilege held, pass over entries that would deny the listing.
Handle open_entry(const std::wstring& path, DWORD access) {
  return Handle(CreateFileW(path.c_str(), access | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

struct Entry {
  std::wstring name;
  DWORD attributes;
};

// One folder's place in the tree: its path as the walk opens it, and the length of its plain
// path in UTF-16 units, against which the length of each entry's full path is told.
struct Place {
  std::string path;
  std::size_t plain_units;
};

// The entries of the open folder that may be folders or reparse points, read to the end
// before anything in it is removed; plain files need nothing more than to be counted, and
// every name to be looked at once for what its folder's plain path would miss.
bool list_entries(HANDLE folder, const Place& place, std::vector<Entry>& entries,
                  TreeFindings& found) {
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
  for (;;) {
    if (!GetFileInformationByHandleEx(folder, FileFullDirectoryInfo, buffer.data(), size))
      return GetLastError() == ERROR_NO_MORE_FILES;
    const auto* at = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      const DWORD wanted = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
      if (name != L"." && name != L"..") {
        ++found.entries;
        found.needs_extended_form = found.needs_extended_form ||
                                    plain_form_misses(name, place.plain_units + 1 + name.size());
        if ((info->FileAttributes & wanted) != 0) entries.push_back({name, info->FileAttributes});
      }
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
  }
}

// What the entry is to the walk, by the attributes and reparse tag of its own handle; nothing
// when it could not be opened or asked.
std::optional<WalkEntry> kind_of(const Handle& entry) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!entry.valid() ||
      !GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &info, sizeof info))
    return std::nullopt;
  return classify_walk_entry(info.FileAttributes, info.ReparseTag);
}

// A child's full path may pass what a plain path holds, or end in a dot or a blank: the
// extended form names it exactly. A name that does not pass through UTF-8 unchanged fails to
// open, and the walk then answers that it did not finish.
std::wstring child(const std::string& folder, const std::wstring& name) {
  std::string base = folder;
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return to_wide(path_for_system(base + "\\" + from_wide(name), PathSyntax::kWindows));
}

bool remove_link(const std::wstring& path, bool to_folder) {
  return to_folder ? RemoveDirectoryW(path.c_str()) != 0 : DeleteFileW(path.c_str()) != 0;
}

// Walks the open folder at `place`; false once anything could not be listed or removed, but
// the rest of the tree is still walked, so that as few links as possible are left.
bool walk(HANDLE folder, const Place& place, TreeFindings& found) {
  std::vector<Entry> entries;
  if (!list_entries(folder, place, entries, found)) return false;
  bool complete = true;
  for (const Entry& entry : entries) {
    const std::wstring wide = child(place.path, entry.name);
    // The kind first, on FILE_READ_ATTRIBUTES alone: a deny entry on listing, which Windows
    // puts on its compatibility junctions, does not stop that, so such a link still goes.
    const std::optional<WalkEntry> kind = kind_of(open_entry(wide, FILE_READ_ATTRIBUTES));
    if (!kind) {
      complete = false;
    } else if (*kind == WalkEntry::kLink) {
      const bool to_folder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (remove_link_itself(from_wide(wide), to_folder)) {
        --found.entries;
      } else {
        complete = false;
      }
    } else if (*kind == WalkEntry::kFolder) {
      // Opened again to be listed, and asked again, in case a link took its place meanwhile.
      const Handle listed = open_entry(wide, FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY);
      const Place inner{from_wide(wide), place.plain_units + 1 + entry.name.size()};
      complete =
          kind_of(listed) == WalkEntry::kFolder && walk(listed.get(), inner, found) && complete;
    }
  }
  return complete;
}

}  // namespace

bool remove_links_inside(const std::string& folder, TreeFindings* findings) {
  // An elevated administrator then lists folders whose entries deny it.
  const EnabledPrivilege privilege(L"SeBackupPrivilege");
  std::string_view plain = folder;
  while (!plain.empty() && (plain.back() == '\\' || plain.back() == '/')) plain.remove_suffix(1);
  const Place root_place{path_for_system(folder, PathSyntax::kWindows), utf16_length(plain)};
  const Handle root =
      open_entry(to_wide(root_place.path), FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY);
  TreeFindings found;
  const bool complete = kind_of(root) == WalkEntry::kFolder && walk(root.get(), root_place, found);
  if (findings != nullptr) *findings = found;
  return complete;
}

bool remove_link_itself(const std::string& path, bool to_folder) {
  const std::wstring wide = to_wide(path);
  if (remove_link(wide, to_folder)) return true;
  if (GetLastError() != ERROR_ACCESS_DENIED) return false;
  // A read-only link refuses removal. Its own attribute is cleared through a handle to the
  // link itself: SetFileAttributesW might reach the destination.
  {
    const Handle link = open_entry(wide, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
    FILE_BASIC_INFO basic{};
    if (!link.valid() ||
        !GetFileInformationByHandleEx(link.get(), FileBasicInfo, &basic, sizeof basic) ||
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0)
      return false;
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(link.get(), FileBasicInfo, &basic, sizeof basic)) return false;
  }
  return remove_link(wide, to_folder);
}

}  // namespace valmoro
