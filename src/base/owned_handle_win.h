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

// What the system reports missing as nullptr, and `Close` gives back.
template <typename T, auto Close>
struct NullIsEmptyTraits {
  using Value = T;
  static T empty() { return nullptr; }
  static bool valid(T h) { return h != nullptr; }
  static void close(T h) { Close(h); }
};

// A module of LoadLibraryW.
using LoadedModule = OwnedHandle<NullIsEmptyTraits<HMODULE, FreeLibrary>>;

// What FormatMessageW, CommandLineToArgvW and the security descriptor conversions hand back,
// for LocalFree.
using LocalMemory = OwnedHandle<NullIsEmptyTraits<HLOCAL, LocalFree>>;

}  // namespace valmoro
