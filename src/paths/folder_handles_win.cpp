#include "paths/folder_handles_win.h"

#include <cstdint>
#include <utility>

#include "base/wide_text_win.h"
#include "paths/path_form.h"

namespace valmoro {
namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using NtCreateFileFn = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                        PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using NtStatusToDosErrorFn = ULONG(NTAPI*)(NTSTATUS);

// ntdll is in every process, so it is looked up there rather than linked.
struct Ntdll {
  NtCreateFileFn create_file = nullptr;
  NtStatusToDosErrorFn to_dos_error = nullptr;
};

const Ntdll& ntdll() {
  static const Ntdll nt = [] {
    Ntdll found;
    const HMODULE module = GetModuleHandleW(L"ntdll.dll");
    if (module == nullptr) return found;
    found.create_file = reinterpret_cast<NtCreateFileFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "NtCreateFile")));
    found.to_dos_error = reinterpret_cast<NtStatusToDosErrorFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "RtlNtStatusToDosError")));
    return found;
  }();
  return nt;
}

// STATUS_PROCEDURE_NOT_FOUND: without ntdll's entry nothing is opened.
constexpr NTSTATUS kNoProcedure = static_cast<NTSTATUS>(0xC000007A);

}  // namespace

DWORD list_folder(HANDLE folder, std::vector<FolderEntry>& entries) {
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
  // From the start, also for a folder listed before.
  for (FILE_INFO_BY_HANDLE_CLASS from = FileFullDirectoryRestartInfo;;
       from = FileFullDirectoryInfo) {
    if (!GetFileInformationByHandleEx(folder, from, buffer.data(), size)) {
      const DWORD error = GetLastError();
      return error == ERROR_NO_MORE_FILES ? 0 : error;
    }
    const auto* at = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") entries.push_back({std::move(name), info->FileAttributes});
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
  }
}

NTSTATUS open_in_folder(HANDLE folder, const std::wstring& name, ACCESS_MASK access,
                        Win32Handle& entry) {
  if (ntdll().create_file == nullptr) return kNoProcedure;
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.c_str());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, 0, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE opened = nullptr;
  const NTSTATUS status = ntdll().create_file(
      &opened, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, kShareAll, FILE_OPEN,
      FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr,
      0);
  if (NT_SUCCESS(status)) entry.reset(opened);
  return status;
}

DWORD error_of(NTSTATUS status) {
  return ntdll().to_dos_error == nullptr ? ERROR_PROC_NOT_FOUND : ntdll().to_dos_error(status);
}

std::optional<EntryKind> entry_kind(HANDLE entry) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &info, sizeof info))
    return std::nullopt;
  return EntryKind{classify_walk_entry(info.FileAttributes, info.ReparseTag), info.FileAttributes};
}

ParentFolder open_parent_folder(const std::string& path) {
  ParentFolder parent;
  const std::string full = without_trailing_separators(
      extended_path_form(path, PathSyntax::kWindows), PathSyntax::kWindows);
  const std::size_t cut = full.find_last_of('\\');
  if (cut != std::string::npos) parent.name = to_wide(full.substr(cut + 1));
  if (parent.name.empty() || parent.name == L"." || parent.name == L"..") {
    parent.error = ERROR_INVALID_NAME;
    return parent;
  }
  std::string folder = full.substr(0, cut);
  if (classify_path(folder, PathSyntax::kWindows) == PathPlace::kVolumeRoot) folder += '\\';
  parent.folder.reset(CreateFileW(to_wide(folder).c_str(),
                                  FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE, kShareAll,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!parent.folder.valid()) parent.error = GetLastError();
  return parent;
}

}  // namespace valmoro
