#pragma once
// Win32 handles that close themselves: kernel objects, searches, loaded modules and the memory
// that the system allocates for its caller with LocalAlloc.

#include <windows.h>

#include "base/owned_handle.h"

namespace valmoro {

// Win32 reports a failed open with nullptr or INVALID_HANDLE_VALUE, depending on the call, so
// neither is ever closed.
struct Win32HandleTraits {
  using Value = HANDLE;
  static HANDLE empty() { return nullptr; }
  static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { CloseHandle(h); }
};
using Win32Handle = OwnedHandle<Win32HandleTraits>;

// A search of FindFirstFileExW.
struct FindTraits {
  using Value = HANDLE;
  static HANDLE empty() { return INVALID_HANDLE_VALUE; }
  static bool valid(HANDLE h) { return h != INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { FindClose(h); }
};
using FindHandle = OwnedHandle<FindTraits>;

// A module of LoadLibraryW.
struct ModuleTraits {
  using Value = HMODULE;
  static HMODULE empty() { return nullptr; }
  static bool valid(HMODULE h) { return h != nullptr; }
  static void close(HMODULE h) { FreeLibrary(h); }
};
using LoadedModule = OwnedHandle<ModuleTraits>;

// What FormatMessageW, CommandLineToArgvW and the security descriptor conversions hand back,
// for LocalFree.
struct LocalMemoryTraits {
  using Value = HLOCAL;
  static HLOCAL empty() { return nullptr; }
  static bool valid(HLOCAL h) { return h != nullptr; }
  static void close(HLOCAL h) { LocalFree(h); }
};
using LocalMemory = OwnedHandle<LocalMemoryTraits>;

}  // namespace valmoro
