#include "paths/handles_win.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/ascii_case.h"
#include "base/wide_text_win.h"
#include "paths/path_form.h"

namespace valmoro {
namespace {

template <typename Fn>
void look_up(Fn& entry, HMODULE module, const char* name) {
  entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// STATUS_PROCEDURE_NOT_FOUND: without ntdll's entry nothing is done.
constexpr NTSTATUS kNoProcedure = static_cast<NTSTATUS>(0xC000007A);
constexpr ULONG kFileStatInformation = 68;
constexpr ULONG kFileRenameInformation = 10;

// FILE_STAT_INFORMATION, which MinGW's headers lack.
struct FileStatInformation {
  LARGE_INTEGER file_id;
  LARGE_INTEGER creation_time;
  LARGE_INTEGER last_access_time;
  LARGE_INTEGER last_write_time;
  LARGE_INTEGER change_time;
  LARGE_INTEGER allocation_size;
  LARGE_INTEGER end_of_file;
  ULONG file_attributes;
  ULONG reparse_tag;
  ULONG number_of_links;
  ACCESS_MASK effective_access;
};

UNICODE_STRING unicode_of(const std::wstring& name) {
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.c_str());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  return text;
}

// A path as Wine's handles give it back, where the dots and blanks that end a name are left
// out, of the last name or of a folder's own name alike (a name of blanks alone is left out
// whole); ASCII letters in lower case.
std::wstring comparable(std::wstring_view path) {
  std::wstring text;
  const auto end_name = [&text] {
    while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.pop_back();
  };
  for (const wchar_t c : path) {
    if (c == L'\\') {
      end_name();
      if (!text.empty() && text.back() == L'\\') continue;
    }
    text += ascii_lower(c);
  }
  end_name();
  return text;
}

// Whether the handle path `path` names `name` in the folder whose handle path is `folder`.
bool named_in(std::wstring_view path, std::wstring_view folder, std::wstring_view name) {
  std::wstring expected(folder);
  if (expected.empty() || expected.back() != L'\\') expected += L'\\';
  expected += name;
  return comparable(path) == comparable(expected);
}

}  // namespace

const Ntdll& ntdll() {
  static const Ntdll nt = [] {
    Ntdll found;
    const HMODULE module = GetModuleHandleW(L"ntdll.dll");
    if (module == nullptr) return found;
    look_up(found.create_file, module, "NtCreateFile");
    look_up(found.status_to_dos_error, module, "RtlNtStatusToDosError");
    look_up(found.query_information_by_name, module, "NtQueryInformationByName");
    look_up(found.set_information_file, module, "NtSetInformationFile");
    look_up(found.query_system_information, module, "NtQuerySystemInformation");
    return found;
  }();
  return nt;
}

std::error_code win32_error(DWORD error) {
  return {static_cast<int>(error), std::system_category()};
}

std::error_code last_error() { return win32_error(GetLastError()); }

NtResult nt_result(NTSTATUS status) {
  if (NT_SUCCESS(status)) return {status, {}};
  const auto to_dos_error = ntdll().status_to_dos_error;
  return {status,
          win32_error(to_dos_error == nullptr ? ERROR_PROC_NOT_FOUND : to_dos_error(status))};
}

std::error_code open_path(const std::wstring& path, DWORD access, Win32Handle& opened,
                          AtLink at_link) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (at_link == AtLink::kItself) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  opened.reset(
      CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
  return opened.valid() ? std::error_code() : last_error();
}

std::error_code mark_for_deletion(HANDLE entry, bool mark) {
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(mark ? TRUE : FALSE)};
  return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition)
             ? std::error_code()
             : last_error();
}

std::error_code set_attributes(HANDLE entry, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  return SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic) ? std::error_code()
                                                                                : last_error();
}

std::error_code clear_attributes(HANDLE entry, DWORD attributes, DWORD bits) {
  return set_attributes(entry, attributes & ~bits);
}

std::error_code delete_through(HANDLE entry, DWORD attributes, DWORD bits,
                               const InsteadOfClearing& instead) {
  const std::error_code refused = mark_for_deletion(entry);
  if (refused != win32_error(ERROR_ACCESS_DENIED) || (attributes & bits) == 0) return refused;
  if (instead) {
    if (std::optional<std::error_code> outcome = instead(entry, refused)) return *outcome;
  }
  if (clear_attributes(entry, attributes, bits)) return refused;
  return mark_for_deletion(entry);
}

std::error_code list_folder(HANDLE folder, std::vector<FolderEntry>& entries) {
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
  // From the start, also for a folder listed before.
  for (FILE_INFO_BY_HANDLE_CLASS from = FileFullDirectoryRestartInfo;;
       from = FileFullDirectoryInfo) {
    if (!GetFileInformationByHandleEx(folder, from, buffer.data(), size)) {
      const DWORD error = GetLastError();
      return error == ERROR_NO_MORE_FILES ? std::error_code() : win32_error(error);
    }
    const auto* at = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      const DWORD tag =
          (info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? info->EaSize : 0;
      if (name != L"." && name != L"..")
        entries.push_back({std::move(name), info->FileAttributes, tag});
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
  }
}

NtResult open_in_folder(HANDLE folder, const std::wstring& name, ACCESS_MASK access,
                        Win32Handle& entry) {
  if (ntdll().create_file == nullptr) return nt_result(kNoProcedure);
  UNICODE_STRING text = unicode_of(name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, 0, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE opened = nullptr;
  const NTSTATUS status = ntdll().create_file(
      &opened, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, kShareAll, FILE_OPEN,
      FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr,
      0);
  if (NT_SUCCESS(status)) entry.reset(opened);
  return nt_result(status);
}

NtResult stat_in_folder(HANDLE folder, const std::wstring& name, EntryStat& stat) {
  if (ntdll().query_information_by_name == nullptr) return nt_result(kStatusNotImplemented);
  UNICODE_STRING text = unicode_of(name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, 0, folder, nullptr);
  IO_STATUS_BLOCK io{};
  FileStatInformation info{};
  const NTSTATUS status =
      ntdll().query_information_by_name(&attributes, &io, &info, sizeof info, kFileStatInformation);
  if (NT_SUCCESS(status)) stat = {info.file_attributes, info.reparse_tag, info.number_of_links};
  return nt_result(status);
}

NtResult rename_into_folder(HANDLE entry, HANDLE folder, const std::wstring& name) {
  if (ntdll().set_information_file == nullptr) return nt_result(kNoProcedure);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = folder;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  name.copy(info->FileName, name.size());
  IO_STATUS_BLOCK io{};
  return nt_result(ntdll().set_information_file(entry, &io, info, static_cast<ULONG>(buffer.size()),
                                                kFileRenameInformation));
}

std::error_code entry_kind(HANDLE entry, EntryKind& kind) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &info, sizeof info))
    return last_error();
  kind = {classify_walk_entry(info.FileAttributes, info.ReparseTag), info.FileAttributes};
  return {};
}

std::wstring handle_path(HANDLE entry) {
  // Most paths fit on the stack; a longer one is asked again with room for the longest.
  std::array<std::uint64_t, 512> on_stack{};
  std::vector<std::uint64_t> on_heap;
  void* buffer = on_stack.data();
  DWORD size = sizeof on_stack;
  if (!GetFileInformationByHandleEx(entry, FileNameInfo, buffer, size)) {
    if (GetLastError() != ERROR_MORE_DATA) return {};
    on_heap.resize((sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t)) / sizeof(std::uint64_t) + 1);
    buffer = on_heap.data();
    size = static_cast<DWORD>(on_heap.size() * sizeof(std::uint64_t));
    if (!GetFileInformationByHandleEx(entry, FileNameInfo, buffer, size)) return {};
  }
  const auto* info = static_cast<const FILE_NAME_INFO*>(buffer);
  return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

const std::wstring& FolderPath::get() {
  if (!path_) path_ = handle_path(folder_);
  return *path_;
}

std::error_code seen_entry(HANDLE entry, const FolderEntry& listed, FolderPath& folder,
                           SeenEntry& seen) {
  EntryKind kind;
  if (const std::error_code error = entry_kind(entry, kind)) return error;
  if (kind.kind == WalkEntry::kLink) {
    seen = {WalkEntry::kLink, kind.attributes, true};
    return {};
  }
  bool elsewhere = classify_listed_entry(listed.attributes, listed.reparse_tag) == WalkEntry::kLink;
  // A link to a folder is a reparse point in every listing; only one to a file needs the name.
  if (!elsewhere && kind.kind == WalkEntry::kFile && !folder.get().empty()) {
    const std::wstring path = handle_path(entry);
    elsewhere = !path.empty() && !named_in(path, folder.get(), listed.name);
  }
  seen = elsewhere ? SeenEntry{WalkEntry::kLink, kind.attributes, false}
                   : SeenEntry{kind.kind, kind.attributes, true};
  return {};
}

std::optional<FolderEntry> listed_entry(const std::string& path) {
  const std::wstring wide = to_wide(without_trailing_separators(
      extended_path_form(path, PathSyntax::kWindows), PathSyntax::kWindows));
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  const DWORD tag =
      (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? found.dwReserved0 : 0;
  return FolderEntry{found.cFileName, found.dwFileAttributes, tag};
}

ParentFolder open_parent_folder(const std::string& path) {
  ParentFolder parent;
  const std::string full = without_trailing_separators(
      extended_path_form(path, PathSyntax::kWindows), PathSyntax::kWindows);
  const std::size_t cut = full.find_last_of('\\');
  if (cut != std::string::npos) parent.name = to_wide(full.substr(cut + 1));
  if (parent.name.empty() || parent.name == L"." || parent.name == L"..") {
    parent.error = win32_error(ERROR_INVALID_NAME);
    return parent;
  }
  std::string folder = full.substr(0, cut);
  if (classify_path(folder, PathSyntax::kWindows) == PathPlace::kVolumeRoot) folder += '\\';
  parent.error = open_path(to_wide(folder), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                           parent.folder, AtLink::kFollowed);
  return parent;
}

}  // namespace valmoro
