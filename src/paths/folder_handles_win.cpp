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
using NtQueryInformationByNameFn = NTSTATUS(NTAPI*)(POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PVOID,
                                                    ULONG, ULONG);
using NtSetInformationFileFn = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG);

// ntdll is in every process, so it is looked up there rather than linked.
struct Ntdll {
  NtCreateFileFn create_file = nullptr;
  NtStatusToDosErrorFn to_dos_error = nullptr;
  NtQueryInformationByNameFn query_by_name = nullptr;
  NtSetInformationFileFn set_information = nullptr;
};

template <typename Fn>
Fn procedure(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Ntdll& ntdll() {
  static const Ntdll nt = [] {
    Ntdll found;
    const HMODULE module = GetModuleHandleW(L"ntdll.dll");
    if (module == nullptr) return found;
    found.create_file = procedure<NtCreateFileFn>(module, "NtCreateFile");
    found.to_dos_error = procedure<NtStatusToDosErrorFn>(module, "RtlNtStatusToDosError");
    found.query_by_name = procedure<NtQueryInformationByNameFn>(module, "NtQueryInformationByName");
    found.set_information = procedure<NtSetInformationFileFn>(module, "NtSetInformationFile");
    return found;
  }();
  return nt;
}

// STATUS_PROCEDURE_NOT_FOUND: without ntdll's entry nothing is opened.
constexpr NTSTATUS kNoProcedure = static_cast<NTSTATUS>(0xC000007A);
constexpr NTSTATUS kNotImplemented = static_cast<NTSTATUS>(0xC0000002);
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
  return status;
}

NTSTATUS stat_in_folder(HANDLE folder, const std::wstring& name, EntryStat& stat) {
  if (ntdll().query_by_name == nullptr) return kNotImplemented;
  UNICODE_STRING text = unicode_of(name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, 0, folder, nullptr);
  IO_STATUS_BLOCK io{};
  FileStatInformation info{};
  const NTSTATUS status =
      ntdll().query_by_name(&attributes, &io, &info, sizeof info, kFileStatInformation);
  if (NT_SUCCESS(status)) stat = {info.file_attributes, info.reparse_tag, info.number_of_links};
  return status;
}

NTSTATUS rename_into_folder(HANDLE entry, HANDLE folder, const std::wstring& name) {
  if (ntdll().set_information == nullptr) return kNoProcedure;
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = folder;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  name.copy(info->FileName, name.size());
  IO_STATUS_BLOCK io{};
  return ntdll().set_information(entry, &io, info, static_cast<ULONG>(buffer.size()),
                                 kFileRenameInformation);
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
