// Windows' holders: each process's program file and loaded modules, then the system's handle
// table, each file handle duplicated here and named. Restart Manager would be the documented
// way, but Wine's is a stub that never names anyone, and the handle table also finds what
// Restart Manager leaves out (services, other sessions).
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/owned_handle_win.h"
#include "base/privilege_win.h"
#include "base/process_image_win.h"
#include "base/wide_text_win.h"
#include "base/win32_text.h"
#include "in_use/holder_kinds_win.h"
#include "in_use/holder_lookup.h"
#include "in_use/holder_scan.h"
#include "paths/handles_win.h"
#include "paths/path_form.h"

namespace valmoro {
namespace {

using Handle = Win32Handle;

// NtQuerySystemInformation's class SystemExtendedHandleInformation: every open handle of every
// process, with full-width process ids and handle values.
constexpr ULONG kExtendedHandleInformation = 64;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
// Far beyond any real table (about 40 bytes a handle); a table that keeps growing past it is
// given up rather than followed.
constexpr std::size_t kLargestTable = std::size_t{1} << 30;

// SYSTEM_HANDLE_TABLE_ENTRY_INFO_EX and the table's head (SYSTEM_HANDLE_INFORMATION_EX).
struct HandleEntry {
  void* object;
  ULONG_PTR pid;
  ULONG_PTR value;
  ULONG granted_access;
  USHORT creator_back_trace_index;
  USHORT object_type_index;
  ULONG attributes;
  ULONG reserved;
};
struct HandleTableHead {
  ULONG_PTR count;
  ULONG_PTR reserved;
};

constexpr int kNamingThreads = 16;

// The whole table; empty when it cannot be had.
std::vector<HandleEntry> handle_table() {
  const auto query = ntdll().query_system_information;
  if (query == nullptr) return {};
  // ULONG_PTR elements keep the rows aligned.
  std::vector<ULONG_PTR> buffer((std::size_t{1} << 20) / sizeof(ULONG_PTR));
  for (;;) {
    const std::size_t bytes = buffer.size() * sizeof(ULONG_PTR);
    ULONG needed = 0;
    const LONG status =
        query(kExtendedHandleInformation, buffer.data(), static_cast<ULONG>(bytes), &needed);
    if (status == kInfoLengthMismatch) {
      // Handles come and go between two calls: ask for more than was said.
      const std::size_t next = std::max<std::size_t>(bytes * 2, std::size_t{needed} + (1 << 16));
      if (next > kLargestTable) return {};
      buffer.assign(next / sizeof(ULONG_PTR) + 1, 0);
      continue;
    }
    if (status < 0) return {};
    HandleTableHead head;
    std::memcpy(&head, buffer.data(), sizeof head);
    const std::size_t room = (bytes - sizeof head) / sizeof(HandleEntry);
    const auto* rows = reinterpret_cast<const HandleEntry*>(
        reinterpret_cast<const unsigned char*>(buffer.data()) + sizeof head);
    return std::vector<HandleEntry>(rows, rows + std::min<std::size_t>(head.count, room));
  }
}

// The path of what an open handle names, in the \\?\ form with the drive letter; empty when
// Windows cannot say.
std::wstring final_path(HANDLE file) {
  const auto path = [file](DWORD flags) {
    return text_of_win32(
        [file, flags](wchar_t* buffer, std::size_t size) {
          return GetFinalPathNameByHandleW(file, buffer, static_cast<DWORD>(size), flags);
        },
        MAX_PATH);
  };
  std::wstring normalized = path(FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  return normalized.empty() ? path(FILE_NAME_OPENED | VOLUME_NAME_DOS) : normalized;
}

bool starts_with(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// A path in the \\?\ form, made absolute by its text; empty when it cannot be.
std::wstring long_form(const std::wstring& path) {
  if (starts_with(path, L"\\\\?\\")) return path;
  if (starts_with(path, L"\\??\\")) return L"\\\\?\\" + path.substr(4);  // the NT form
  const std::wstring full = text_of_win32(
      [&path](wchar_t* buffer, std::size_t size) {
        return GetFullPathNameW(path.c_str(), static_cast<DWORD>(size), buffer, nullptr);
      },
      MAX_PATH);
  if (full.empty() || starts_with(full, L"\\\\?\\")) return full;
  return starts_with(full, L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
}

// Opened with no access and every sharing mode, so that a holder's sharing does not stand in
// the way.
Handle open_to_name(const std::wstring& path, AtLink at_link) {
  Handle opened;
  open_path(path, 0, opened, at_link);
  return opened;
}

// The target as the handles will show it, and whether its case is the file system's own.
struct TargetForm {
  std::wstring path;
  bool as_stored = false;
};

// Opening the target and asking its final path resolves short names, links in the folders
// above and case just as for theirs; the link itself is opened, not followed, since a link
// target is removed as the link. Where it will not open, its full path in the \\?\ form.
TargetForm target_form(const std::string& target, Handle& opened) {
  const std::wstring wide = to_wide(target);
  opened = open_to_name(wide, AtLink::kItself);
  TargetForm form;
  if (opened.valid()) form.path = final_path(opened.get());
  form.as_stored = !form.path.empty();
  if (form.path.empty()) form.path = long_form(wide);
  form.path = without_trailing_separators(form.path, PathSyntax::kWindows);
  return form;
}

// A program file or module as the handles would show it: processes give the path it was
// loaded by ("C:\dir\a.dll", in the case and with the short names it was given), so it is
// opened and named as the target is; the file loaded, so links are followed. Where it will
// not open, its path in the \\?\ form.
std::wstring loaded_form(const std::wstring& path) {
  std::wstring form = long_form(path);
  if (form.empty()) return {};
  const Handle file = open_to_name(form, AtLink::kFollowed);
  std::wstring named = file.valid() ? final_path(file.get()) : std::wstring();
  return named.empty() ? form : named;
}

std::string file_name(const std::wstring& path) {
  return from_wide(path.substr(path.find_last_of(L"\\/") + 1));
}

class Scan {
 public:
  Scan(std::string target, bool is_dir) : target_(std::move(target)), is_dir_(is_dir) {}

  // The process sources first, then the handle table, named until the bound stops the sink.
  void operator()(HolderSink& sink) const {
    Handle own_copy;
    const TargetForm target = target_form(target_, own_copy);
    if (target.path.empty()) return;
    const EnabledPrivilege privilege(L"SeDebugPrivilege");
    const DWORD own = GetCurrentProcessId();
    // Cheap, so first: what each process runs from and has loaded holds no handle in the table.
    process_sources(target, own, sink);
    if (sink.stopped()) return;
    const OpenHandles handles = file_handles(own, own_copy, sink);
    if (sink.stopped()) return;
    name_within_bound(handles.candidates, target, sink);
  }

 private:
  struct Candidate {
    HANDLE process;
    ULONG_PTR pid;
    ULONG_PTR value;
    std::size_t turn;  // its place among its own process's handles
  };
  // The candidates' processes stay open while their handles are named.
  struct OpenHandles {
    std::map<ULONG_PTR, Handle> processes;
    std::vector<Candidate> candidates;
  };

  // Each process whose program file, or one of whose modules (DLLs), lies at or below the
  // target, this one included. A process that will not say is passed over.
  void process_sources(const TargetForm& target, DWORD own, HolderSink& sink) const {
    const Handle processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!processes.valid()) return;
    std::map<std::wstring, bool> seen;  // whether a loaded path is the target, by its text
    const auto in_target = [&](const std::wstring& path) {
      auto [slot, fresh] = seen.try_emplace(path, false);
      if (fresh) slot->second = names_target(loaded_form(path), target);
      return slot->second;
    };
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(processes.get(), &entry); more && !sink.stopped();
         more = Process32NextW(processes.get(), &entry)) {
      const DWORD pid = entry.th32ProcessID;
      if (pid == 0) continue;
      const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
      const std::wstring image =
          process.valid() ? process_image_path(process.get()) : std::wstring();
      if ((!image.empty() && in_target(image)) || loads_from(pid, in_target)) {
        sink.add({image.empty() ? file_name(entry.szExeFile) : file_name(image), pid, pid == own});
      }
    }
  }

  // Whether a module the process has loaded answers `in_target`; 32-bit modules of a 32-bit
  // process included.
  template <class InTarget>
  static bool loads_from(DWORD pid, InTarget& in_target) {
    Handle modules;
    // A process that is starting or ending may answer ERROR_BAD_LENGTH: asked again.
    for (int tries = 0; tries < 3 && !modules.valid(); ++tries) {
      modules.reset(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid));
      if (!modules.valid() && GetLastError() != ERROR_BAD_LENGTH) return false;
    }
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(modules.get(), &module); more;
         more = Module32NextW(modules.get(), &module)) {
      if (in_target(module.szExePath)) return true;
    }
    return false;
  }

  // Every other process's handle of the file type in the system's table; our own copy of the
  // target, which tells that type, is closed once it has. Each process is opened once; one that
  // cannot be opened is passed over.
  static OpenHandles file_handles(DWORD own, Handle& own_copy, const HolderSink& sink) {
    const std::vector<HandleEntry> table = handle_table();
    const std::optional<USHORT> file_type = file_object_type(table, own, own_copy.get());
    own_copy.reset();

    OpenHandles open;
    std::map<ULONG_PTR, std::size_t> rank;  // how many of each process's handles came before
    for (const HandleEntry& entry : table) {
      if (sink.stopped()) return open;
      if (entry.pid == own || (file_type && entry.object_type_index != *file_type)) continue;
      auto [slot, fresh] = open.processes.try_emplace(entry.pid);
      if (fresh) {
        slot->second.reset(OpenProcess(PROCESS_DUP_HANDLE | PROCESS_QUERY_LIMITED_INFORMATION,
                                       FALSE, static_cast<DWORD>(entry.pid)));
      }
      if (slot->second.valid()) {
        open.candidates.push_back({slot->second.get(), entry.pid, entry.value, rank[entry.pid]++});
      }
    }
    // The processes take turns, so that one holding thousands of handles does not keep the
    // others from being named before the bound.
    std::stable_sort(open.candidates.begin(), open.candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.turn < b.turn; });
    return open;
  }

  // Naming a handle is a few calls into the system, each a round trip to the server under
  // Wine: several threads keep it busy, each until the candidates run out or the sink stops.
  void name_within_bound(const std::vector<Candidate>& candidates, const TargetForm& target,
                         HolderSink& sink) const {
    std::atomic<std::size_t> next{0};
    std::mutex failure_mutex;
    std::exception_ptr failure;
    const auto name_some = [&] {
      try {
        for (std::size_t i = next++; i < candidates.size() && !sink.stopped(); i = next++) {
          name(candidates[i], target, sink);
        }
      } catch (...) {
        // A helper thread ends here: a bug goes on once every helper is joined.
        const std::lock_guard lock(failure_mutex);
        if (!failure) failure = std::current_exception();
      }
    };
    std::vector<std::thread> helpers;
    // Room for every helper first: once one runs, only starting the next may fail.
    helpers.reserve(kNamingThreads - 1);
    for (int i = 1; i < kNamingThreads; ++i) {
      try {
        helpers.emplace_back(name_some);
      } catch (const std::system_error&) {
        break;  // fewer threads only take longer
      }
    }
    name_some();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
  }

  void name(const Candidate& handle, const TargetForm& target, HolderSink& sink) const {
    const auto pid = static_cast<std::uint32_t>(handle.pid);
    if (sink.has(pid)) return;
    Handle copy;
    // No access at all: the copy is only named, never read or written through.
    if (!DuplicateHandle(handle.process, reinterpret_cast<HANDLE>(handle.value),
                         GetCurrentProcess(), copy.out(), 0, FALSE, 0)) {
      return;
    }
    // A name query on a pipe can wait for ever; only files and folders on a disk are asked.
    if (GetFileType(copy.get()) != FILE_TYPE_DISK) return;
    if (names_target(final_path(copy.get()), target))
      sink.add({process_image_name(handle.process), pid});
  }

  // The table's type number of file objects, read off the row of our own handle to the target,
  // so that no other kind of handle is duplicated; unknown, every handle is tried.
  static std::optional<USHORT> file_object_type(const std::vector<HandleEntry>& table, DWORD own,
                                                HANDLE ours) {
    if (ours == nullptr) return std::nullopt;
    for (const HandleEntry& entry : table) {
      if (entry.pid == own && entry.value == reinterpret_cast<ULONG_PTR>(ours)) {
        return entry.object_type_index;
      }
    }
    return std::nullopt;
  }

  // Both final paths hold the case the file system stores, so only the same case names the
  // same entry: a case twin (Wine, Samba, a case-sensitive folder) differs in case alone. A
  // target named as typed compares as Windows compares names, without regard to case. ':'
  // starts a stream's name.
  bool names_target(const std::wstring& path, const TargetForm& target) const {
    const std::wstring_view may_follow = is_dir_ ? L"\\:" : L":";
    const BOOL ignore_case = target.as_stored ? FALSE : TRUE;
    return at_or_below<wchar_t>(
        path, target.path, may_follow, [ignore_case](std::wstring_view a, std::wstring_view b) {
          return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                      static_cast<int>(b.size()), ignore_case) == CSTR_EQUAL;
        });
  }

  std::string target_;
  bool is_dir_;
};

}  // namespace

std::vector<Holder> find_holders_within(const std::string& target, bool is_dir,
                                        std::chrono::milliseconds bound) {
  std::vector<Holder> holders = scan_within(bound, Scan(target, is_dir));
  // A service's program is often a console program too; it is named as the service.
  name_services(holders);
  mark_console_programs(holders);
  return holders;
}

}  // namespace valmoro
